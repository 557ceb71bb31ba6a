// The headless platform on a device of the test's own (application folder included), the
// program's resources, and an owner window from whose queue a test drives a modal dialog: the
// `inside` step sees the open dialog, then the script's commands run in its loop.
#pragma once

#include "support/soft_keys.h"
#include "support/harness.h"
#include "support/temp_dir.h"

#include "fs/device.h"
#include "resources/Resources.h"
#include "shell/MainFormState.h"
#include "shell/bars.h"

#include <platform/shell.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

class DialogTest : public vq::test::Platform {
protected:
    static constexpr UINT kDrive = WM_APP + 77;

    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.file("device"));
        std::filesystem::create_directories(app());
        vq::fs::set_device_root(m_dir.file("device"));
        vq::fs::set_app_folder(app());
        vq::fs::set_user_folder(user());
        RegisterAppResources();
        Platform::SetUp();
        owner = create("owner", WS_VISIBLE, 0, 52, 480, 536);
        SetForegroundWindow(owner);
        handler = [this](HWND, UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
            if (msg != kDrive)
                return 0;
            handled = true;
            dialog = GetForegroundWindow();
            std::string steps = m_inside ? m_inside(dialog) : std::string();
            steps += m_steps;
            script(steps.c_str());
            return 0;
        };
    }
    void TearDown() override
    {
        main_form().settings.reset();
        main_form().skin.reset();
        main_form().language.reset();
        Platform::TearDown();
    }

    // Runs `open` (which enters the modal loop); once the dialog is up, `inside` looks at it and
    // returns script commands, which run followed by `steps`.
    using Inside = std::function<std::string(HWND)>;
    INT_PTR run(const std::function<INT_PTR()>& open, const Inside& inside, const char* steps)
    {
        m_inside = inside;
        m_steps = steps;
        dialog = nullptr;
        PostMessageW(owner, kDrive, 0, 0);
        return open();
    }

    std::string app() const { return m_dir.file("app"); }
    // The user's own data folder ($XDG_DATA_HOME/velquin), not made until a test writes to it.
    std::string user() const { return m_dir.file("user"); }
    // Writes `bytes` to a file below the application folder ("Language/Test.vql"), or below
    // another folder given as `base`.
    void write(const std::string& relative, const std::string& bytes = "", const std::string& base = "")
    {
        std::string path = (base.empty() ? app() : base) + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // "tap x y" at the centre of a dialog control.
    static std::string tap_on(HWND dialog, int id)
    {
        RECT r {};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        return "tap " + std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) + "\n";
    }
    static std::u16string text_of(HWND dialog, int id)
    {
        WCHAR buffer[300] = {};
        GetDlgItemTextW(dialog, id, buffer, 300);
        return buffer;
    }

    // The caption of soft key `index` of the window's menu bar, "(hidden)" for a hidden key.
    static std::u16string soft_key(HWND window, int index)
    {
        return vq::test::soft_key_caption(vq::shell::menu_bar_of(window), index);
    }

    HWND owner = nullptr;
    HWND dialog = nullptr;
    vq::test::TempDir m_dir;

private:
    Inside m_inside;
    std::string m_steps;
};
