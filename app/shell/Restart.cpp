// The restart after the options: this executable started again with the tab switch of the tab
// that was shown, with this process's environment (the same device and display).
#include "shell/Restart.h"

#include "MUtils/Actions.h"
#include "shell/Tabs.h"

#include <platform/win.h>

namespace {

int g_restartTab = -1;

} // namespace

void RequestRestart(int tab) { g_restartTab = FindTab(tab) ? tab : TAB_CONTACTS; }

bool RestartIfRequested()
{
    if (g_restartTab < 0)
        return true;
    WCHAR program[MAX_PATH] = {};
    if (!GetModuleFileNameW(nullptr, program, MAX_PATH))
        return false;
    bool started = SUCCEEDED(StartProgram(program, TABS[g_restartTab].commandSwitch));
    g_restartTab = -1;
    return started;
}
