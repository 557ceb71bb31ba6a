// The contact store: an application object, its contacts folder, the folder's items (sorted,
// restricted), contacts with their properties, categories and pictures, change notifications to
// a window, and the store's own contact editor and viewer. Objects are plain C++ classes with
// reference counts and HRESULT results.
#pragma once

#include <platform/cedb.h>
#include <platform/imaging.h>
#include <platform/locale.h>

// Length-prefixed texts handed out by the store; the caller frees them with SysFreeString.
typedef WCHAR* BSTR;
BSTR SysAllocString(LPCWSTR text);
BSTR SysAllocStringLen(LPCWSTR text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

#define olFolderContacts 10
#define olContactItem 2

// Item change notifications posted to the logged-on window: wParam the item's oid, lParam the
// folder (olFolderContacts).
#define PIM_ITEM_CREATED_LOCAL 33024
#define PIM_ITEM_DELETED_LOCAL 33025
#define PIM_ITEM_CHANGED_LOCAL 33026
#define PIM_ITEM_CREATED_REMOTE 33029
#define PIM_ITEM_DELETED_REMOTE 33030
#define PIM_ITEM_CHANGED_REMOTE 33031

// Folder properties
#define PIMPR_FOLDERNOTIFICATIONS 0x10010013 // CEVT_UI4: which changes are posted
#define PIMFOLDERNOTIFICATION_LOCAL 0x01
#define PIMFOLDERNOTIFICATION_REMOTE 0x02
#define PIMFOLDERNOTIFICATION_ALL 0x03
#define PIMPR_FOLDER_CATEGORIES 0x101A001F // every category of the folder, "A, B, C"

// Contact properties read by identifier
#define PIMPR_IM1_ADDRESS 0x0093001F
#define PIMPR_IM2_ADDRESS 0x0094001F
#define PIMPR_IM3_ADDRESS 0x0095001F
#define PIMPR_PICTURE 0x00FF0064 // a stream through OpenProperty
// Every number of the contact beyond its five text properties: its other number fields and the
// numbers its card carried that no field holds, one a line as "KIND<TAB>NUMBER", KIND one of
// mobile, work, home, workfax, homefax, pager, car, radio, assistant, company, other. Absent when
// there are none.
#define PIMPR_MORE_NUMBERS 0x00F1001F

// OpenProperty access
#define GENERIC_READ_PROPERTY GENERIC_READ
#define GENERIC_WRITE_PROPERTY GENERIC_WRITE

// The birthday of a contact that has none (1 January 4501).
#define PIM_NO_DATE 949998.0

// FindMatchingContact flags: a contact with the text as one of its telephone numbers (compared as
// numbers, PhoneNumbersMatch), or as its file-as name (ignoring case).
#define FMCF_FINDPHONE 0x00000001
#define FMCF_FINDFILEAS 0x00000004

class IItem;

// The text properties: get_Name / put_Name, and the store's own name for each.
#define VQ_PIM_TEXT_PROPERTIES(X)          \
    X(FileAs, file_as)                     \
    X(FirstName, first_name)               \
    X(LastName, last_name)                 \
    X(CompanyName, company)                \
    X(MobileTelephoneNumber, mobile)       \
    X(BusinessTelephoneNumber, business)   \
    X(HomeTelephoneNumber, home)           \
    X(Business2TelephoneNumber, business2) \
    X(Home2TelephoneNumber, home2)         \
    X(Email1Address, email1)               \
    X(Email2Address, email2)               \
    X(Email3Address, email3)               \
    X(WebPage, web_page)                   \
    X(Categories, categories)              \
    X(Body, body)

class IContact {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT QueryInterface(IItem** item) = 0;
    virtual HRESULT get_Oid(long* oid) = 0;

#define VQ_PIM_DECLARE_TEXT(Name, field)         \
    virtual HRESULT get_##Name(BSTR* value) = 0; \
    virtual HRESULT put_##Name(LPCWSTR value) = 0;
    VQ_PIM_TEXT_PROPERTIES(VQ_PIM_DECLARE_TEXT)
#undef VQ_PIM_DECLARE_TEXT

    // PIM_NO_DATE when unset.
    virtual HRESULT get_Birthday(DATE* value) = 0;
    virtual HRESULT put_Birthday(DATE value) = 0;

    virtual HRESULT Save() = 0;
    virtual HRESULT Delete() = 0;

protected:
    virtual ~IContact() = default;
};

// The generic item: properties by identifier, categories, the picture stream and the dialogs.
class IItem {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Reads `count` properties. CEDB_ALLOWREALLOC: *values is a LocalAlloc block of *size bytes
    // that the store allocates or grows; otherwise it must be large enough. A property the item
    // lacks comes back with CEDB_PROPNOTFOUND in wFlags.
    virtual HRESULT GetProps(const CEPROPID* ids, ULONG flags, WORD count, CEPROPVAL** values, ULONG* size,
                             HANDLE heap) = 0;
    virtual HRESULT SetProps(ULONG flags, WORD count, CEPROPVAL* values) = 0;
    // PIMPR_PICTURE: GENERIC_READ gives the stored picture (E_FAIL when there is none).
    virtual HRESULT OpenProperty(CEPROPID id, DWORD access, IStream** stream) = 0;
    // Replaces the picture with these bytes (any bytes: decoding is the reader's business).
    virtual HRESULT SetPicture(const BYTE* data, UINT size) = 0;
    virtual HRESULT AddCategory(LPCWSTR name) = 0;
    virtual HRESULT RemoveCategory(LPCWSTR name) = 0;
    virtual HRESULT Save() = 0;
    virtual HRESULT Delete() = 0;
    // The store's full-screen editor / viewer over `owner`; S_OK when closed (saved or not).
    virtual HRESULT Edit(HWND owner) = 0;
    virtual HRESULT Display(HWND owner) = 0;

protected:
    virtual ~IItem() = default;
};

class IPOutlookItemCollection {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT get_Count(int* count) = 0;
    // From 1, in the order of the file-as names in the user's locale.
    virtual HRESULT Item(int index, IContact** contact) = 0;
    // `[Property] = "value"` / `<>`, joined by AND / OR; a quote inside a value is written twice.
    virtual HRESULT Restrict(LPCWSTR restriction, IPOutlookItemCollection** restricted) = 0;
    // This platform's own: reads at most `count` more of the contacts, in a short read of its own,
    // and sets *done once all are read, so that a program can let input and paints run between
    // calls; get_Count and Item then answer from them. Contacts read by several calls are one
    // moment's contacts.
    virtual HRESULT ReadSome(int count, BOOL* done) = 0;
    // This platform's own: the text properties the caller asks of every contact, named as
    // restrictions name them and separated by commas ("FileAs, MobileTelephoneNumber"), so that a
    // read takes only these from the store; a contact asked for another one reads itself whole
    // from the store. One group of names joined by '|' ("MobileTelephoneNumber|HomeTelephoneNumber")
    // is read as the first of them that is set: those before it are known to be empty, those after
    // it are not read. A collection told its columns is a list's, which shows a screen of rows at a
    // time: it reads the categories of every contact at once and the rest of a contact's columns
    // with a block of contacts around it, from the store as it is then, when the contact is first
    // asked for. Without it a collection reads the names, the company, the five numbers and the
    // categories at once. A collection restricted from this one reads the same. E_INVALIDARG for a
    // name that is no such property or a second group, E_FAIL once the collection has read.
    virtual HRESULT SetColumns(LPCWSTR names) = 0;

protected:
    virtual ~IPOutlookItemCollection() = default;
};

class IFolder {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT QueryInterface(IItem** item) = 0;
    virtual HRESULT get_Items(IPOutlookItemCollection** items) = 0;

protected:
    virtual ~IFolder() = default;
};

class IPOutlookApp2 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Opens the device's store; `window` (may be null) then gets the item change notifications.
    virtual HRESULT Logon(HWND window) = 0;
    virtual HRESULT Logoff() = 0;
    virtual HRESULT GetDefaultFolder(int folder, IFolder** result) = 0;
    virtual HRESULT CreateItem(int type, IContact** item) = 0;
    virtual HRESULT GetItemFromOid(CEOID oid, IContact** item) = 0;
    virtual HRESULT GetItemFromOidEx(CEOID oid, DWORD flags, IItem** item) = 0;

protected:
    virtual ~IPOutlookApp2() = default;
};

HRESULT CreatePimApplication(IPOutlookApp2** app);

// The contact whose file-as name equals `text` (FMCF_FINDFILEAS; compared without regard to case
// in the user's locale). HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when there is none.
HRESULT FindMatchingContact(IPOutlookApp2* app, LPCWSTR text, DWORD flags, IItem** item, CEPROPID* matched);

// A vCard file (2.1, 3.0 or 4.0) of the host's file system imported into the contact store.
struct PIMVCARDIMPORT {
    DWORD cbSize;           // sizeof(PIMVCARDIMPORT)
    UINT cImported;         // contacts saved
    UINT cSkipped;          // cards left out: with no name, number or address of any kind
    UINT uFirstSkippedLine; // the line where the first of them begins, 0 when none was
    UINT cWithWarnings;     // contacts saved without a property that could not be read
};
// Saves the cards of the file at `hostPath` (as GetHostFullPathW gives it), all of them seen at
// once, with what has no field kept, as the device tool's import does. S_OK when every card was
// saved whole, S_FALSE when a card or a property was left out; HRESULT_FROM_WIN32(
// ERROR_FILE_NOT_FOUND) when the file cannot be read (or is no regular file, or too large) and
// the store's error when it refused: nothing was saved then.
HRESULT PimImportVCardFile(LPCWSTR hostPath, PIMVCARDIMPORT* result);
