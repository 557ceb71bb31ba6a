// The headless test platform with a device of its own whose program folder is the build's (its
// Skin\ and Language\ as shipped), the program's resources, and a main form made as WinMain does.
#pragma once

#include "support/harness.h"
#include "support/temp_dir.h"

#include "config/AppSettings.h"
#include "fs/device.h"
#include "resources/Resources.h"
#include "shell/MainForm.h"
#include "shell/MainFormState.h"
#include "shell/WinMain.h"

#include <platform/shell.h>

class MainFormTest : public vq::test::Platform {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.file("device"));
        vq::fs::set_device_root(m_dir.file("device"));
        vq::fs::set_app_folder(VQ_TEST_APP_DIR);
        RegisterAppResources();
        Platform::SetUp();
        RegisterMainFormClass(GetModuleHandleW(nullptr));
    }
    void TearDown() override
    {
        if (m_main && IsWindow(m_main))
            DestroyWindow(m_main);
        Platform::TearDown();
    }
    void settings(const char16_t* skin, const char16_t* language)
    {
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentSkin", skin), S_OK);
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, u"CurrentLanguage", language), S_OK);
    }
    HWND open(const char16_t* commandLine = u"")
    {
        m_main = CreateMainForm(commandLine, SW_SHOW);
        pump();
        return m_main;
    }
    // The screen pixel as 0xRRGGBB.
    std::uint32_t pixel(int x, int y) { return display->screen().row(y)[x] & 0xFFFFFF; }

    HWND m_main = nullptr;
    vq::test::TempDir m_dir;
};
