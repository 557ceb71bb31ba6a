// A session on the contact store: the application object, its contacts folder and the folder's items.
#pragma once

#include <platform/pim.h>

#include <string>

class PoomSession {
public:
    PoomSession() = default;
    PoomSession(const PoomSession&) = delete;
    PoomSession& operator=(const PoomSession&) = delete;
    virtual ~PoomSession();

    // Logs on with the window FindWindowW finds for (windowClass, windowTitle); the store posts its
    // item change notifications there. The first failing result, else S_OK.
    HRESULT Open(LPCWSTR windowClass, LPCWSTR windowTitle);
    // The contacts folder's category list ("A, B, C"); false when the store cannot give it.
    bool FolderCategories(std::u16string& list) const;

    IPOutlookApp2* app = nullptr;
    IFolder* folder = nullptr;
    IPOutlookItemCollection* items = nullptr;

private:
    void release_folder_and_items();
};
