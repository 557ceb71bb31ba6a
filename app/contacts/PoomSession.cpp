// Opening and closing the contact store session.
#include "contacts/PoomSession.h"

#include "MUtils/StoreNotice.h"

// Holds one logon to the contact store together with the references taken through it. Open can be
// called again, since it first drops whatever an earlier call left, and the destructor ends the
// logon if one is still held. A non-null app means a completed logon, which is what
// FolderCategories relies on.
PoomSession::~PoomSession()
{
    if (app) {
        app->Logoff();
        app->Release();
    }
    release_folder_and_items();
}

void PoomSession::release_folder_and_items()
{
    if (folder)
        folder->Release();
    if (items)
        items->Release();
    folder = nullptr;
    items = nullptr;
}

HRESULT PoomSession::Open(LPCWSTR windowClass, LPCWSTR windowTitle)
{
    if (app) {
        app->Logoff();
        app->Release();
        app = nullptr;
    }
    release_folder_and_items();

    HRESULT hr = CreatePimApplication(&app);
    if (FAILED(hr)) {
        app = nullptr;
        return hr;
    }
    HWND window = FindWindowW(windowClass, windowTitle);
    hr = app->Logon(window);
    // The application is released and set to null here, so the destructor does not log off a
    // session that never logged on.
    if (FAILED(hr)) {
        NoteStoreFailure(DWORD(hr));
        app->Release();
        app = nullptr;
        return hr;
    }
    hr = app->GetDefaultFolder(olFolderContacts, &folder);
    // Without a window the notifications have nowhere to go, and the store refuses to turn them on.
    if (SUCCEEDED(hr) && window) {
        IItem* folderItem = nullptr;
        hr = folder->QueryInterface(&folderItem);
        if (SUCCEEDED(hr)) {
            CEPROPVAL notifications {};
            notifications.propid = PIMPR_FOLDERNOTIFICATIONS;
            notifications.val.ulVal = PIMFOLDERNOTIFICATION_ALL;
            hr = folderItem->SetProps(0, 1, &notifications);
            folderItem->Release();
        }
    }
    if (SUCCEEDED(hr))
        hr = folder->get_Items(&items);
    // Folder and items are kept both or not at all; app stays logged on, so FolderCategories can
    // still be used after this failure.
    if (FAILED(hr))
        release_folder_and_items();
    return hr;
}

bool PoomSession::FolderCategories(std::u16string& list) const
{
    // Takes its own reference to the folder, because the member may be null even while app is
    // logged on.
    IFolder* contacts = nullptr;
    if (!app || FAILED(app->GetDefaultFolder(olFolderContacts, &contacts)) || !contacts)
        return false;
    IItem* item = nullptr;
    HRESULT hr = contacts->QueryInterface(&item);
    contacts->Release();
    if (FAILED(hr) || !item)
        return false;
    const CEPROPID id = PIMPR_FOLDER_CATEGORIES;
    CEPROPVAL* values = nullptr;
    ULONG size = 0;
    // With a null buffer and CEDB_ALLOWREALLOC the call allocates the block itself, and the caller
    // has to free it with LocalFree.
    hr = item->GetProps(&id, CEDB_ALLOWREALLOC, 1, &values, &size, nullptr);
    item->Release();
    bool found = SUCCEEDED(hr) && values && !(values->wFlags & CEDB_PROPNOTFOUND) && values->val.lpwstr;
    // The text lies inside the block, so it is copied out before the block is freed.
    if (found)
        list = values->val.lpwstr;
    if (values)
        LocalFree(values);
    return found;
}
