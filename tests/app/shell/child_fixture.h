// A main form's child control under test: the shipped default skin and English texts loaded,
// and a parent window that keeps every WM_COMMAND it is sent or posted.
#pragma once

#include "app/shell/main_form_fixture.h"

#include "config/LanguageStrings.h"
#include "config/SkinResources.h"

#include <memory>
#include <vector>

class ChildControlTest : public MainFormTest {
protected:
    struct Command {
        WPARAM wParam;
        LPARAM lParam;
        bool operator==(const Command&) const = default;
    };

    void SetUp() override
    {
        MainFormTest::SetUp();
        settings(u"Default", u"English");
        config = std::make_unique<AppSettings>();
        skin = std::make_unique<SkinResources>();
        ASSERT_TRUE(skin->Load(*config));
        language = std::make_unique<LanguageStrings>();
        ASSERT_TRUE(language->Load(*config));
        parent = create("parent", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 480, 640);
        handler = [this](HWND hwnd, UINT msg, WPARAM w, LPARAM l, bool&) -> LRESULT {
            if (hwnd == parent && msg == WM_COMMAND)
                commands.push_back({ w, l });
            return 0;
        };
    }

    std::unique_ptr<AppSettings> config;
    std::unique_ptr<SkinResources> skin;
    std::unique_ptr<LanguageStrings> language;
    HWND parent = nullptr;
    std::vector<Command> commands;
};
