// The contact operations, each in its own store session, and the reading of contact pictures.
#include "contacts/ContactOps.h"

#include "contacts/StoreRefs.h"

#include <algorithm>

namespace {

// Opens a session and hands the step the session and the window it logged on with.
template <class Step>
HRESULT in_session(LPCWSTR windowClass, LPCWSTR windowTitle, Step step)
{
    // Declared outside the step, so the interfaces a step holds in its own locals are destroyed
    // before the session is.
    PoomSession session;
    HRESULT hr = session.Open(windowClass, windowTitle);
    if (FAILED(hr))
        return hr;
    // The window is null when none matches. With both names null the search is not tied to a
    // particular window, so a step run that way should ignore this argument, as SaveNewContact's
    // does.
    return step(session, FindWindowW(windowClass, windowTitle));
}

// A new contact, prepared by `fill`, then handed as an item to `finish`.
template <class Fill, class Finish>
HRESULT with_new_contact(LPCWSTR windowClass, LPCWSTR windowTitle, Fill fill, Finish finish)
{
    return in_session(windowClass, windowTitle, [&](PoomSession& session, HWND window) {
        // Each stage below runs if the ones before it succeeded, so the first failure is what the
        // caller gets.
        Held<IContact> contact;
        HRESULT hr = session.app->CreateItem(olContactItem, &contact.p);
        // Fields are set before the item goes to finish. Nothing is saved here: finish must save
        // the item or open a form that can.
        if (SUCCEEDED(hr))
            hr = fill(contact.p);
        Held<IItem> item;
        if (SUCCEEDED(hr))
            hr = contact.p->QueryInterface(&item.p);
        if (SUCCEEDED(hr))
            hr = finish(item.p, window);
        return hr;
    });
}

// The stored contact `id` as an item, handed to `step`; id -1 is refused before the store opens.
template <class Step>
HRESULT with_contact_item(LPCWSTR windowClass, LPCWSTR windowTitle, long id, Step step)
{
    if (id == NO_CONTACT)
        return E_INVALIDARG;
    return in_session(windowClass, windowTitle, [&](PoomSession& session, HWND window) {
        Held<IContact> contact;
        HRESULT hr = session.app->GetItemFromOid(static_cast<CEOID>(id), &contact.p);
        Held<IItem> item;
        if (SUCCEEDED(hr))
            hr = contact.p->QueryInterface(&item.p);
        if (SUCCEEDED(hr))
            hr = step(item.p, window);
        return hr;
    });
}

HRESULT no_fill(IContact*) { return S_OK; }
HRESULT edit(IItem* item, HWND window) { return item->Edit(window); }

} // namespace

// Opens the edit form on a blank contact.
HRESULT NewContact(LPCWSTR windowClass, LPCWSTR windowTitle)
{
    return with_new_contact(windowClass, windowTitle, no_fill, edit);
}

// The number is filled in before the edit form opens. Capturing it by reference is fine because
// the step runs before this function returns.
HRESULT NewContactWithNumber(LPCWSTR windowClass, LPCWSTR windowTitle, LPCWSTR number)
{
    return with_new_contact(
        windowClass, windowTitle, [&](IContact* c) { return c->put_MobileTelephoneNumber(number); }, edit);
}

// Stores a contact without showing a form, so it needs no window and passes null for both names.
// The whole name goes into the first name field. Save is reached when both fields were accepted,
// so a failure in either stores nothing.
HRESULT SaveNewContact(LPCWSTR name, LPCWSTR number)
{
    return with_new_contact(
        nullptr, nullptr,
        [&](IContact* c) {
            HRESULT hr = c->put_FirstName(name);
            return SUCCEEDED(hr) ? c->put_MobileTelephoneNumber(number) : hr;
        },
        [](IItem* item, HWND) { return item->Save(); });
}

// NO_CONTACT gives E_INVALIDARG here and in the other operations built on with_contact_item.
HRESULT EditContact(LPCWSTR windowClass, LPCWSTR windowTitle, long id)
{
    return with_contact_item(windowClass, windowTitle, id, edit);
}

HRESULT DisplayContact(LPCWSTR windowClass, LPCWSTR windowTitle, long id)
{
    return with_contact_item(windowClass, windowTitle, id,
                             [](IItem* item, HWND window) { return item->Display(window); });
}

// Deletes without asking; any confirmation has to come before the call. The window names serve
// just for opening the session.
HRESULT DeleteContact(LPCWSTR windowClass, LPCWSTR windowTitle, long id)
{
    return with_contact_item(windowClass, windowTitle, id, [](IItem* item, HWND) { return item->Delete(); });
}

// AddCategory changes the item in hand, and Save writes the change to the store. If adding fails,
// nothing is saved.
HRESULT AddContactToCategory(LPCWSTR windowClass, LPCWSTR windowTitle, long id, LPCWSTR category)
{
    return with_contact_item(windowClass, windowTitle, id, [&](IItem* item, HWND) {
        HRESULT hr = item->AddCategory(category);
        return SUCCEEDED(hr) ? item->Save() : hr;
    });
}

HRESULT RemoveContactFromCategory(LPCWSTR windowClass, LPCWSTR windowTitle, long id, LPCWSTR category)
{
    return RemoveContactFromCategories(windowClass, windowTitle, id, &category, 1);
}

HRESULT RemoveContactFromCategories(LPCWSTR windowClass, LPCWSTR windowTitle, long id, const LPCWSTR* categories,
                                    std::size_t count)
{
    return with_contact_item(windowClass, windowTitle, id, [&](IItem* item, HWND) {
        HRESULT hr = S_OK;
        for (std::size_t i = 0; i < count && SUCCEEDED(hr); ++i)
            hr = item->RemoveCategory(categories[i]);
        return SUCCEEDED(hr) ? item->Save() : hr;
    });
}

namespace {

// The id of the contact the store's find-matching-contact function finds for `text` by `flags`.
HRESULT find_contact(LPCWSTR windowClass, LPCWSTR windowTitle, LPCWSTR text, DWORD flags, long* id)
{
    if (!text || !id)
        return E_INVALIDARG;
    return in_session(windowClass, windowTitle, [&](PoomSession& session, HWND) {
        Held<IItem> item;
        CEPROPID matched = 0;
        HRESULT hr = FindMatchingContact(session.app, text, flags, &item.p, &matched);
        if (FAILED(hr))
            return hr;
        // The store's items are contacts too; asking for the contact is a cross-cast here.
        IContact* contact = item.p ? dynamic_cast<IContact*>(item.p) : nullptr;
        if (!contact)
            return E_NOINTERFACE;
        return contact->get_Oid(id);
    });
}

} // namespace

HRESULT FindContactId(LPCWSTR windowClass, LPCWSTR windowTitle, LPCWSTR text, long* id)
{
    return find_contact(windowClass, windowTitle, text, FMCF_FINDFILEAS, id);
}

HRESULT FindContactIdByNumber(LPCWSTR windowClass, LPCWSTR windowTitle, LPCWSTR number, long* id)
{
    return find_contact(windowClass, windowTitle, number, FMCF_FINDPHONE, id);
}

HRESULT GetContactNumbers(long id, std::vector<std::u16string>& numbers)
{
    constexpr ContactTextGetter kNumbers[] = {
        &IContact::get_MobileTelephoneNumber, &IContact::get_BusinessTelephoneNumber,
        &IContact::get_HomeTelephoneNumber,   &IContact::get_Business2TelephoneNumber,
        &IContact::get_Home2TelephoneNumber,
    };
    if (id == NO_CONTACT)
        return E_INVALIDARG;
    return in_session(nullptr, nullptr, [&](PoomSession& session, HWND) {
        Held<IContact> contact;
        HRESULT hr = session.app->GetItemFromOid(static_cast<CEOID>(id), &contact.p);
        for (ContactTextGetter get : kNumbers) {
            std::u16string number;
            if (SUCCEEDED(hr))
                hr = ReadContactText(contact.p, get, number);
            if (SUCCEEDED(hr) && !number.empty())
                numbers.push_back(std::move(number));
        }
        return hr;
    });
}

namespace {

// Shared by both picture functions. On success the caller owns *bitmap and must delete it; on
// failure it is left untouched.
HRESULT item_picture(IItem* item, HBITMAP* bitmap, UINT width, UINT height)
{
    Held<IStream> stream;
    HRESULT hr = item->OpenProperty(PIMPR_PICTURE, GENERIC_READ_PROPERTY, &stream.p);
    if (FAILED(hr))
        return hr;
    std::uint64_t length = 0;
    // Seeking to the end gives the length, and the second seek rewinds the stream so that decoding
    // starts at the first byte.
    hr = stream.p->Seek(0, STREAM_SEEK_END, &length);
    if (SUCCEEDED(hr))
        hr = stream.p->Seek(0, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr))
        return hr;
    if (length == 0)
        return E_FAIL;
    HBITMAP decoded = nullptr;
    // DecodePicture overwrites width and height with the picture's own size. They are this
    // function's copies, so the callers do not see that.
    hr = DecodePicture(stream.p, &decoded, &width, &height);
    if (SUCCEEDED(hr))
        *bitmap = decoded;
    return hr;
}

} // namespace

// Works in a session the caller has already opened, so several pictures can be read without
// logging on for each.
HRESULT GetContactPicture(PoomSession* session, long id, HBITMAP* bitmap, UINT width, UINT height)
{
    if (!session || !session->app || !bitmap)
        return E_INVALIDARG;
    Held<IItem> item;
    HRESULT hr = session->app->GetItemFromOidEx(static_cast<CEOID>(id), 0, &item.p);
    if (FAILED(hr))
        return hr;
    return item_picture(item.p, bitmap, width, height);
}

// For a contact already in hand; the caller keeps its own reference to it.
HRESULT ContactPicture(IContact* contact, HBITMAP* bitmap, UINT width, UINT height)
{
    if (!contact || !bitmap)
        return E_INVALIDARG;
    Held<IItem> item;
    HRESULT hr = contact->QueryInterface(&item.p);
    if (FAILED(hr))
        return hr;
    return item_picture(item.p, bitmap, width, height);
}

// The sizes go both ways: in, the thumbnail size wanted; out, the size of the full picture. Asking
// for 96 by 96 of a 640 by 480 picture returns 640 and 480, so take the bitmap's own size from the
// bitmap. All outputs are written at the end, so a failure changes none of them.
HRESULT DecodePicture(IStream* stream, HBITMAP* bitmap, UINT* width, UINT* height)
{
    if (!stream || !bitmap || !width || !height)
        return E_INVALIDARG;
    Held<IImagingFactory> factory;
    HRESULT hr = CreateImagingFactory(&factory.p);
    if (FAILED(hr))
        return hr;
    Held<IImage> image;
    hr = factory.p->CreateImageFromStream(stream, &image.p);
    if (FAILED(hr))
        return hr;
    ImageInfo info {};
    hr = image.p->GetImageInfo(&info);
    if (FAILED(hr))
        return hr;
    if (info.Width == 0 || info.Height == 0)
        return E_FAIL;
    Held<IImage> thumbnail;
    hr = image.p->GetThumbnail(*width, *height, &thumbnail.p);
    if (FAILED(hr))
        return hr;
    // White shows wherever the picture is transparent.
    HBITMAP rendered = RenderImage(thumbnail.p, RGB(255, 255, 255));
    if (!rendered)
        return E_FAIL;
    *width = info.Width;
    *height = info.Height;
    *bitmap = rendered;
    return S_OK;
}

// Draws the image at its full size into a new bitmap, which the caller must delete. Null stands
// for every kind of failure.
HBITMAP RenderImage(IImage* image, COLORREF background)
{
    if (!image)
        return nullptr;
    ImageInfo info {};
    if (FAILED(image->GetImageInfo(&info)) || info.Width == 0 || info.Height == 0)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    BITMAPINFO bmi {};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = static_cast<LONG>(info.Width);
    bmi.bmiHeader.biHeight = static_cast<LONG>(info.Height);
    bmi.bmiHeader.biPlanes = 1;
    // At least 16 bits per pixel, so an 8-bit screen still gets 16 and a 32-bit one keeps 32.
    // Lower depths would need a colour table, which is not filled in here.
    bmi.bmiHeader.biBitCount = static_cast<WORD>(std::max(GetDeviceCaps(dc, BITSPIXEL), 16));
    bmi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool drawn = false;
    if (bitmap) {
        // The old bitmap is kept so that it can be put back: a bitmap still selected into a DC
        // cannot be deleted, nor selected into another DC by the caller.
        HGDIOBJ old = SelectObject(dc, bitmap);
        RECT area { 0, 0, static_cast<LONG>(info.Width), static_cast<LONG>(info.Height) };
        HBRUSH brush = CreateSolidBrush(background);
        if (brush) {
            // The background must be painted before the image, which is then drawn over it.
            FillRect(dc, &area, brush);
            DeleteObject(brush);
            drawn = SUCCEEDED(image->Draw(dc, &area, nullptr));
        }
        SelectObject(dc, old);
        // Also reached when the brush could not be made. Deleting has to wait until the bitmap is
        // deselected above.
        if (!drawn) {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
    }
    DeleteDC(dc);
    return bitmap;
}
