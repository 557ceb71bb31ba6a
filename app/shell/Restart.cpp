// The restart after the options: this executable started again with the tab switch of the tab
// that was shown, with this process's environment (the same device and display).
#include "shell/Restart.h"

#include "MUtils/Actions.h"
#include "shell/Messages.h"

#include <platform/win.h>

namespace {

int g_restartTab = -1;

constexpr const char16_t* kTabSwitches[] = { u"-contacts", u"-sim", u"-favorites", u"-calls" };

} // namespace

void RequestRestart(int tab) { g_restartTab = tab >= TAB_CONTACTS && tab <= TAB_CALLS ? tab : TAB_CONTACTS; }

bool RestartIfRequested()
{
    if (g_restartTab < 0)
        return true;
    WCHAR program[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, program, MAX_PATH))
        return false;
    bool started = SUCCEEDED(StartProgram(program, kTabSwitches[g_restartTab]));
    g_restartTab = -1;
    return started;
}
