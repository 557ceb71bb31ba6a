// The program's entry: hands a second launch's tab request and vCard files to the running copy,
// or makes the device on the first start, loads the busy cursor, creates the main window, hands
// it the files and runs the message loop.
#include "shell/WinMain.h"

#include "MUtils/Text.h"
#include "common/Messages.h"
#include "config/InstallerSettings.h"
#include "contacts/ContactsReload.h"
#include "contacts/PoomSession.h"
#include "shell/MainForm.h"
#include "shell/Restart.h"
#include "shell/Tabs.h"
#include "shell/VcardOpen.h"

#include <platform/shell.h>

namespace {

HINSTANCE g_instance = nullptr;
HCURSOR g_busy = nullptr;

} // namespace

HINSTANCE GetAppInstance() { return g_instance; }

HCURSOR GetBusyCursor() { return g_busy; }

int TabFromCommandLine(LPCWSTR commandLine)
{
    if (!commandLine || !*commandLine)
        return TAB_CONTACTS;
    for (int tab = 0; tab < TAB_COUNT; ++tab)
        if (ContainsText(commandLine, TABS[tab].commandSwitch))
            return tab;
    return -1;
}

int WinMain(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    g_instance = instance;
    SHInitExtraControls();
    if (HWND running = FindWindowW(MAIN_FORM_CLASS, APP_TITLE)) {
        // With the windows the running copy owns (a message box, a card).
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(running) | FOREGROUND_WITH_OWNED));
        int tab = TabFromCommandLine(commandLine);
        if (tab >= 0)
            SendMessageW(running, MSG_SELECT_TAB, 0, tab);
        OpenVcardFiles(running, commandLine);
        return 0;
    }
    SetUpNewDevice();
    g_busy = LoadAnimatedCursor(instance, IDB_BUSY_FIRST, BUSY_FRAME_COUNT, BUSY_FRAME_MS);
    RegisterMainFormClass(instance);
    HWND form = CreateMainForm(commandLine, showCommand);
    if (!form)
        return 0;
    OpenVcardFiles(form, commandLine);
    MSG msg {};
    while (GetMessageW(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    RestartIfRequested();
    return static_cast<int>(msg.wParam);
}

HWND CreateMainForm(LPCWSTR commandLine, int showCommand)
{
    int tab = TabFromCommandLine(commandLine);
    HWND hwnd = CreateWindowExW(0, MAIN_FORM_CLASS, APP_TITLE, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, g_instance, nullptr);
    if (!hwnd)
        return nullptr;
    if (tab < 0)
        tab = GetCurrentTab(); // no switch: the tab keeps its initial value
    if (HWND bar = GetMainMenuBar()) {
        RECT window, menu;
        GetWindowRect(hwnd, &window);
        GetWindowRect(bar, &menu);
        window.bottom -= menu.bottom - menu.top;
        MoveWindow(hwnd, window.left, window.top, window.right - window.left, window.bottom - window.top, FALSE);
    }
    HREGNOTIFY notification = nullptr;
    if (SUCCEEDED(RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Active Call Count", hwnd,
                                       MSG_CALL_COUNT_CHANGED, CALL_COUNT_NOTIFY_COOKIE, nullptr, &notification)))
        SetCallCountNotification(notification);
    FollowContactStore();
    PostMessageW(hwnd, MSG_SELECT_TAB, 0, tab);
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    StartInitialLoads(hwnd);
    return hwnd;
}

void FollowContactStore()
{
    // A window logged on to the store keeps getting its change notifications until it is
    // destroyed: the contacts follow what other programs write from the first moment on.
    PoomSession session;
    session.Open(MAIN_FORM_CLASS, APP_TITLE);
}

namespace {

void send_initial_loads()
{
    SendMessageW(GetListCategories(), WM_COMMAND, CMD_RELOAD, 0);
    PostMessageW(GetListCategories(), WM_COMMAND, CMD_SET_CATEGORY, GetCurrentCategory());
    PostMessageW(GetListContacts(), WM_COMMAND, CMD_RELOAD, 0);
    PostMessageW(GetListSim(), WM_COMMAND, CMD_RELOAD, 0);
    PostMessageW(GetListFavorites(), WM_COMMAND, CMD_RELOAD, 0);
    PostMessageW(GetListCalls(), WM_COMMAND, CMD_RELOAD, GetCallFilter());
}

} // namespace

void StartInitialLoads(HWND mainForm)
{
    // The contact lists from one read of the store, all of it before the first paint.
    vq::contacts::RunContactsReload(vq::contacts::ReloadDriver { mainForm, GetCurrentCategory, send_initial_loads });
}
