// The application object, its contacts folder and the find-matching-contact function.
#include "pim/contact_object.h"
#include "pim/file_as_lookup.h"
#include "pim/items.h"
#include "pim/notify.h"
#include "pim/number_lookup.h"

namespace vq::pim {

namespace {

// The folder as an item: its notification setting and its category list by identifier.
class Folder final : public IFolder, public IItem, public Counted<Folder> {
public:
    explicit Folder(std::shared_ptr<Session> session)
        : m_session(std::move(session))
    {
    }

    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }
    HRESULT QueryInterface(IItem** item) override
    {
        if (!item)
            return E_POINTER;
        // The caller gets this same object under its other interface, with a reference of its own
        // to release.
        AddRef();
        *item = this;
        return S_OK;
    }
    HRESULT get_Items(IPOutlookItemCollection** items) override { return ItemCollection::create(m_session, items); }

    HRESULT GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values, ULONG* size, HANDLE) override
    {
        if (!ids || !count)
            return E_INVALIDARG;
        // Values are gathered here first and handed out together, so a failure to read the
        // categories returns before anything is given to the caller.
        std::vector<cedb::Property> props;
        for (WORD i = 0; i < count; ++i) {
            cedb::Property p;
            p.id = ids[i];
            if (ids[i] == PIMPR_FOLDER_CATEGORIES) {
                auto names = categories();
                if (!names.ok())
                    return hresult_of(names.status());
                // The names become one text, parted by a comma and a blank: Business and Family
                // give "Business, Family".
                for (const auto& n : names.value())
                    p.text += (p.text.empty() ? u"" : u", ") + n;
            } else if (ids[i] == PIMPR_FOLDERNOTIFICATIONS) {
                p.integer = notified_kinds(m_session->window);
            } else {
                // An identifier the folder does not have is marked as not found; the call and the
                // other properties go on.
                p.found = false;
            }
            props.push_back(std::move(p));
        }
        return hand_out_props(props, flags, values, size);
    }

    HRESULT SetProps(ULONG, WORD count, CEPROPVAL* values) override
    {
        // A null array is accepted when the count is 0; both loops are then empty and the call
        // succeeds.
        if (!values && count)
            return E_INVALIDARG;
        // All identifiers are looked at before any value is applied, so one unsupported identifier
        // leaves everything unchanged.
        for (WORD i = 0; i < count; ++i)
            if (values[i].propid != PIMPR_FOLDERNOTIFICATIONS && values[i].propid != PIMPR_FOLDER_CATEGORIES)
                return E_INVALIDARG;
        for (WORD i = 0; i < count; ++i) {
            // Notifications need the window given at logon, and without one the result is E_FAIL;
            // a null category text is E_INVALIDARG. Values are applied in order and the first
            // failure stops the loop, with the earlier ones already in effect.
            HRESULT hr = values[i].propid == PIMPR_FOLDERNOTIFICATIONS
                           ? (m_session->window ? notify_window(m_session->db, m_session->window, values[i].val.ulVal)
                                                : E_FAIL)
                           : (values[i].val.lpwstr ? hresult_of(define_categories(*m_session->db, values[i].val.lpwstr))
                                                   : E_INVALIDARG);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }

    // A folder is no contact: the contact operations do not apply to it.
    HRESULT OpenProperty(CEPROPID, DWORD, IStream** stream) override
    {
        // The caller's pointer is cleared even though the call is refused, so it holds no stale
        // stream.
        if (stream)
            *stream = nullptr;
        return E_NOTIMPL;
    }
    HRESULT SetPicture(const BYTE*, UINT) override { return E_NOTIMPL; }
    HRESULT AddCategory(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT RemoveCategory(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT Save() override { return E_NOTIMPL; }
    HRESULT Delete() override { return E_NOTIMPL; }
    HRESULT Edit(HWND) override { return E_NOTIMPL; }
    HRESULT Display(HWND) override { return E_NOTIMPL; }

private:
    // From the session's read of every contact while the store is as it was read, else from the store.
    store::Result<std::vector<std::u16string>> categories()
    {
        // The session does not keep that read alive itself, so it may be gone. It also serves only
        // if the categories were among the fields read.
        if (auto rows = m_session->every_contact.lock(); rows && rows->has(Field::categories)) {
            // Rows read earlier may be out of date, so they are used only after this test. A
            // failed test is returned as an error; rows that are merely old lead to the fresh read
            // below.
            auto current = still_current(*m_session->db, *rows);
            if (!current.ok())
                return current.status();
            if (current.value())
                return folder_categories(*m_session->db, *rows);
        }
        return folder_categories(*m_session->db);
    }

    // Shared with the application, so a folder handed out earlier keeps a working session after
    // Logoff.
    std::shared_ptr<Session> m_session;
};

// Logon creates the session that the other calls depend on; before it, and again after Logoff,
// they return E_FAIL. The objects handed out receive the session itself and not the application.
class Application final : public IPOutlookApp2, public Counted<Application> {
public:
    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }

    HRESULT Logon(HWND window) override
    {
        if (m_session)
            return E_FAIL; // already logged on
        // A null window is allowed: the session then has nobody to notify, and the notification
        // step below is passed over.
        if (window && !IsWindow(window))
            return E_INVALIDARG;
        auto db = open_pim();
        if (!db.ok())
            return hresult_of(db.status());
        // The session stays local until the window is registered. If that fails, m_session is
        // still null and Logon can be called again.
        auto session = std::make_shared<Session>(Session { db.value(), window });
        if (window)
            if (HRESULT hr = notify_window(session->db, window, PIMFOLDERNOTIFICATION_ALL); FAILED(hr))
                return hr;
        m_session = std::move(session);
        return S_OK;
    }

    HRESULT Logoff() override
    {
        if (!m_session)
            return E_FAIL;
        // This gives up only the application's share; folders and contacts that hold the session
        // keep it in being.
        m_session.reset();
        return S_OK;
    }

    HRESULT GetDefaultFolder(int folder, IFolder** result) override
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        // The result was cleared before this test, so a caller sees null after any failure that
        // follows.
        if (!m_session)
            return E_FAIL;
        if (folder != olFolderContacts)
            return E_INVALIDARG;
        *result = new Folder(m_session);
        return S_OK;
    }

    HRESULT CreateItem(int type, IContact** item) override
    {
        if (!item)
            return E_POINTER;
        *item = nullptr;
        if (!m_session)
            return E_FAIL;
        // Contacts are the only kind of item made here. The new object starts from an empty
        // Contact, where load() starts from a stored one.
        if (type != olContactItem)
            return E_INVALIDARG;
        *item = new ContactObject(m_session, Contact {});
        return S_OK;
    }

    // Both forms share load(), which differs only in the interface it hands out. The flags of the
    // Ex form are not used.
    HRESULT GetItemFromOid(CEOID oid, IContact** item) override { return load(oid, item); }
    HRESULT GetItemFromOidEx(CEOID oid, DWORD, IItem** item) override { return load(oid, item); }

    // FindMatchingContact takes its session from here; it is null while nobody is logged on.
    std::shared_ptr<Session> session() const { return m_session; }

private:
    template <class Interface>
    HRESULT load(CEOID oid, Interface** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!m_session)
            return E_FAIL;
        // 0 and the all-ones identifier are refused as bad arguments before the store is asked.
        if (oid == 0 || oid == CEOID(-1))
            return E_INVALIDARG;
        auto contact = load_contact(*m_session->db, oid);
        if (!contact.ok())
            return hresult_of(contact.status());
        *out = new ContactObject(m_session, std::move(contact.value()));
        return S_OK;
    }

    std::shared_ptr<Session> m_session;
};

} // namespace

} // namespace vq::pim

// The new application has no session yet, so the caller must call Logon before asking it for
// folders or items.
HRESULT CreatePimApplication(IPOutlookApp2** app)
{
    if (!app)
        return E_POINTER;
    *app = new vq::pim::Application;
    return S_OK;
}

HRESULT FindMatchingContact(IPOutlookApp2* app, LPCWSTR text, DWORD flags, IItem** item, CEPROPID* matched)
{
    // Cleared ahead of the argument checks, so that every failure leaves the caller with null.
    if (item)
        *item = nullptr;
    if (!app || !text || !item)
        return E_INVALIDARG;
    // At least one of the two searches must be asked for; other flags alone are not enough.
    if (!(flags & (FMCF_FINDPHONE | FMCF_FINDFILEAS)))
        return E_INVALIDARG;
    // The cast is not checked at run time, so `app` must be an object from CreatePimApplication.
    // The local copy keeps the session in being until this call returns.
    auto session = static_cast<vq::pim::Application*>(app)->session();
    if (!session)
        return E_FAIL;
    std::optional<CEOID> oid;
    // With both flags set the number goes first, and the file-as name is tried only when no
    // contact has that number. An error in the first search ends the call and does not lead to the
    // second.
    if (flags & FMCF_FINDPHONE) {
        auto found = vq::pim::contact_with_number(*session->db, text);
        if (!found.ok())
            return vq::pim::hresult_of(found.status());
        oid = found.value();
    }
    if (!oid && (flags & FMCF_FINDFILEAS)) {
        auto found = vq::pim::contact_with_file_as(*session->db, text);
        if (!found.ok())
            return vq::pim::hresult_of(found.status());
        oid = found.value();
    }
    // Finding nobody is reported as an error code, so success always comes with an item.
    if (!oid)
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    auto contact = vq::pim::load_contact(*session->db, *oid);
    if (!contact.ok())
        return vq::pim::hresult_of(contact.status());
    *item = new vq::pim::ContactObject(session, std::move(contact.value()));
    // The caller may pass null here when it does not want the identifier.
    if (matched)
        *matched = 0; // neither which number matched nor the file-as name has an identifier of its own
    return S_OK;
}
