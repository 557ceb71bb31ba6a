// A headless platform over a device of the test's own, with the default language and settings,
// and a way to put contacts straight into its store.
#pragma once

#include "config/AppSettings.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "contacts/PoomSession.h"
#include "fs/device.h"
#include "support/harness.h"
#include "support/temp_dir.h"

#include <string>
#include <vector>

struct ContactFields {
    std::u16string first, last, fileAs, company, mobile, business, home, business2, home2, categories;
};

class ContactStoreTest : public vq::test::Platform {
protected:
    void SetUp() override
    {
        Platform::SetUp();
        vq::fs::set_device_root(m_dir.path());
        language.Load(settings);
        skin.Load(settings); // no skin folder: the built-in defaults, as the lists are styled from it
        parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 100, 480, 500);
        handler = [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool&) -> LRESULT {
            if (hwnd == parent && msg == WM_COMMAND)
                notes.push_back({ w, l });
            return 0;
        };
    }

    // Saves a contact directly through the store; its oid.
    long add(const ContactFields& f)
    {
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        IContact* c = nullptr;
        EXPECT_EQ(s.app->CreateItem(olContactItem, &c), S_OK);
        c->put_FirstName(f.first.c_str());
        c->put_LastName(f.last.c_str());
        c->put_FileAs(f.fileAs.c_str());
        c->put_CompanyName(f.company.c_str());
        c->put_MobileTelephoneNumber(f.mobile.c_str());
        c->put_BusinessTelephoneNumber(f.business.c_str());
        c->put_HomeTelephoneNumber(f.home.c_str());
        c->put_Business2TelephoneNumber(f.business2.c_str());
        c->put_Home2TelephoneNumber(f.home2.c_str());
        c->put_Categories(f.categories.c_str());
        EXPECT_EQ(c->Save(), S_OK);
        long oid = -1;
        c->get_Oid(&oid);
        c->Release();
        return oid;
    }

    bool exists(long oid)
    {
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        IContact* c = nullptr;
        if (FAILED(s.app->GetItemFromOid(static_cast<CEOID>(oid), &c)) || !c)
            return false;
        c->Release();
        return true;
    }

    struct Note {
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Note&) const = default;
    };

    vq::test::TempDir m_dir;
    AppSettings settings;
    LanguageStrings language;
    SkinResources skin;
    HWND parent = nullptr;
    std::vector<Note> notes;
};
