// A headless platform over a device of the test's own, with the default language and settings,
// and a way to put contacts straight into its store.
#pragma once

#include "config/AppSettings.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "contacts/PoomSession.h"
#include "fs/device.h"
#include "support/contact_store.h"
#include "support/harness.h"
#include "support/temp_dir.h"

#include <string>
#include <vector>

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
    long add(const ContactFields& f) { return vq::test::save_contact(f); }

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
