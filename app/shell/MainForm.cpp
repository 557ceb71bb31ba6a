// The main form's window procedure: creation, destruction, activation, layout, painting, tab
// switching, the popups and the reload messages.
#include "shell/MainForm.h"

#include "MUtils/BufferedPaint.h"
#include "MUtils/Drawing.h"
#include "MUtils/StoreNotice.h"
#include "common/Messages.h"
#include "contacts/ContactsReload.h"
#include "popups/MenuCtrl.h"
#include "popups/MsgBoxCtrl.h"
#include "shell/MainFormState.h"
#include "shell/VcardOpen.h"
#include "shell/WinMain.h"

#include <platform/pim.h>

namespace {

// State shared by the window procedure, its handlers and the free functions at the end. WM_CREATE
// fills it, WM_DESTROY releases what it owns, and the handlers in between work on it by reference.
// There is one instance, so a second main window alive at the same time would overwrite the
// handles of the first.
MainFormState g_form;

void show_startup_error(HWND owner, LPCWSTR text) { MessageBoxW(owner, text, APP_TITLE, MB_ICONERROR); }

// The settings are made first because the skin and the language are both loaded from them. A
// failed load shows an error box and creation carries on: the result is still 0, so the window
// opens.
LRESULT on_create(HWND hwnd)
{
    g_form = MainFormState {}; // a new main window starts from zero, false and null
    MainFormState& form = g_form;
    form.activateInfo.cbSize = SHACTIVATEINFO_PHONE_SIZE;
    form.window = hwnd;
    SetStoreNoticeWindow(hwnd);

    SHMENUBARINFO bar {};
    bar.cbSize = SHMENUBARINFO_PHONE_SIZE;
    bar.hwndParent = hwnd;
    bar.nToolBarId = IDR_MENUBAR;
    bar.hInstRes = GetAppInstance();
    // Null when the bar cannot be made; on_destroy then has no bar to destroy.
    form.menuBar = SHCreateMenuBar(&bar) ? bar.hwndMB : nullptr;

    form.settings = std::make_unique<AppSettings>();
    form.skin = std::make_unique<SkinResources>();
    if (!form.skin->Load(*form.settings))
        show_startup_error(hwnd, u"Skin file ERROR!");
    form.language = std::make_unique<LanguageStrings>();
    if (!form.language->Load(*form.settings))
        show_startup_error(hwnd, u"Language file ERROR!");
    // A language written right to left mirrors every window made from now on, and this one.
    const bool mirrored = form.language->RightToLeft();
    SetProcessDefaultLayout(mirrored ? LAYOUT_RTL : 0);
    const LONG ex = GetWindowLongW(hwnd, GWL_EXSTYLE);
    // The process default acts on windows created after it. This window exists already, so its own
    // style bit is set or cleared here, and its other extended styles stay as they were.
    SetWindowLongW(hwnd, GWL_EXSTYLE, mirrored ? ex | WS_EX_LAYOUTRTL : ex & ~WS_EX_LAYOUTRTL);

    build_main_menus(form);
    // The popup controls receive bare pointers. Ownership stays with the form, which frees the
    // three objects in on_destroy.
    RegisterMsgBoxCtrl(form.skin.get(), form.settings.get(), form.language.get());
    RegisterMenuCtrl(form.skin.get(), form.settings.get(), form.language.get());
    // Comes last: the children are registered with the objects loaded above, and they must be
    // created after the default layout is set to take the mirrored direction.
    create_main_children(form);
    return 0;
}

void on_destroy(MainFormState& form)
{
    // The card is a window of its own, not a child: it goes with the form that opened it.
    if (form.cardWindow && IsWindow(form.cardWindow))
        DestroyWindow(form.cardWindow);
    form.cardWindow = nullptr;
    vq::contacts::CancelContactsReload();
    if (form.callCountNotify) {
        RegistryCloseNotification(form.callCountNotify);
        form.callCountNotify = nullptr;
    }
    form.settings.reset();
    form.skin.reset();
    form.language.reset();
    DeleteGdiObject(&form.menuSnapshot);
    if (form.menuBar) {
        DestroyWindow(form.menuBar);
        form.menuBar = nullptr;
    }
    PostQuitMessage(0);
}

// Recomputes every rectangle from the client area, then moves the children. A child whose window
// could not be made is null and is passed over, so one missing control does not stop the others
// from being placed.
void on_size(MainFormState& form)
{
    RECT client;
    GetClientRect(form.window, &client);
    form.layout = compute_layout(client);
    const MainFormLayout& l = form.layout;
    auto place = [](HWND child, const RECT& r) {
        if (child)
            MoveWindow(child, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    };
    for (const TabDef& tab : TABS)
        place(form.*tab.list, l.listRect);
    // The categories list takes the same rectangle as the tabs' lists, while the search and filter
    // panels below take only its top part. What the user sees there depends on which windows are
    // shown, not on their sizes.
    place(form.listCategories, l.listRect);
    place(form.contactSearch, l.searchRect);
    place(form.callsFilter, l.filterRect);
}

void on_paint(MainFormState& form)
{
    BufferedPaint paint(form.window);
    paint_main_form(form, paint.Dc());
}

// One reload answers every store change already queued: an import of thousands of contacts by
// another program posts one notification per contact, and each reload reads the store whole.
void coalesce_store_changes(HWND hwnd)
{
    MSG queued;
    // The filter is a range of message numbers, so it relies on the other four PIM_ITEM messages
    // lying between these two. With 500 notifications waiting, the first is dispatched, this loop
    // removes the other 499 and the caller reloads once.
    while (PeekMessageW(&queued, hwnd, PIM_ITEM_CREATED_LOCAL, PIM_ITEM_CHANGED_REMOTE, PM_REMOVE)) {}
}

// SetForegroundWindow has no options argument, so the flag is combined into the handle's own bits.
// A null, destroyed or hidden window is left alone.
void bring_forward(HWND window)
{
    if (window && IsWindow(window) && IsWindowVisible(window))
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(window) | FOREGROUND_WITH_OWNED));
}

// On activation the keyboard panel and the three popups are closed, then the form's other windows
// are raised. The message box is raised last so that it ends up above the card and the about
// window.
void on_activate(MainFormState& form, WPARAM wParam, LPARAM lParam)
{
    WORD state = LOWORD(wParam);
    if (state == WA_ACTIVE || state == WA_CLICKACTIVE) {
        SHSipPreference(form.window, SIP_FORCEDOWN);
        ShowContactSearch(false);
        ShowCallsFilter(false);
        ShowCategories(false);
        bring_forward(form.cardWindow);
        bring_forward(form.aboutWindow);
        bring_forward(FindWindowW(u"MsgBoxCtrl", APP_TITLE));
    }
    // Called on deactivation too. The shell keeps its own data in activateInfo from one call to
    // the next, so the structure lives in the form and not on the stack.
    SHHandleWMActivate(form.window, wParam, lParam, &form.activateInfo, 0);
}

} // namespace

MainFormState& main_form() { return g_form; }

// The vCard and store notice handlers see each message first, and one they take never reaches the
// switch. That includes messages sent before WM_CREATE, when the form's state is not yet filled.
LRESULT CALLBACK MainFormWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MainFormState& form = g_form;
    if (LRESULT result = 0; HandleVcardOpenMessage(hwnd, msg, wParam, lParam, &result))
        return result;
    if (HandleStoreNoticeMessage(hwnd, msg))
        return 0;
    switch (msg) {
    case WM_CREATE:
        return on_create(hwnd);
    case WM_DESTROY:
        on_destroy(form);
        return 0;
    case WM_SIZE:
        on_size(form);
        return 0;
    case WM_ACTIVATE:
        on_activate(form, wParam, lParam);
        return 0;
    case WM_PAINT:
        on_paint(form);
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_LBUTTONDOWN:
        // These macros keep the sign: a point 1 pixel left of the client area gives x = -1, where
        // LOWORD would give 65535.
        main_form_pointer_down(form, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        main_form_pointer_move(form, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        main_form_pointer_up(form, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_COMMAND:
        return on_main_command(form, wParam, lParam);
    case WM_KEYDOWN:
        on_main_key(form, wParam);
        return 0;
    case WM_CHAR:
        on_main_char(form, wParam, lParam);
        return 0;
    case MSG_MENU_RESULT:
        on_menu_result(form, wParam);
        return 0;
    case MSG_MSGBOX_RESULT:
        on_msgbox_result(form, wParam, lParam);
        return 0;
    case MSG_SELECT_TAB:
        return on_select_tab(form, wParam, lParam);
    case MSG_RELOAD_CONTACTS:
        ReloadContacts();
        return 0;
    case MSG_RELOAD_STEP:
        ContinueReloadContacts(wParam);
        return 0;
    case PIM_ITEM_CREATED_LOCAL:
    case PIM_ITEM_DELETED_LOCAL:
    case PIM_ITEM_CHANGED_LOCAL:
    case PIM_ITEM_CREATED_REMOTE:
    case PIM_ITEM_DELETED_REMOTE:
    case PIM_ITEM_CHANGED_REMOTE:
        // The queue is emptied before the reload starts, so a change that arrives later still
        // brings a reload of its own.
        coalesce_store_changes(hwnd);
        ReloadContacts();
        return 0;
    case MSG_TELL_GONE:
        // No menu came before this box, so the picture it is shown over has to be taken here.
        CaptureMainFormForBox();
        show_notice(form, lng_msgbox_gone_one);
        return 0;
    case MSG_RELOAD_SIM:
        PostMessageW(form.listSim, WM_COMMAND, CMD_RELOAD, 0);
        return 0;
    case MSG_RELOAD_CALLS:
        // Here lParam carries the filter to load. The sender supplies it, as form.callFilter may
        // not be updated yet when the message is posted.
        PostMessageW(form.listCalls, WM_COMMAND, CMD_RELOAD, lParam);
        return 0;
    case MSG_CALL_COUNT_CHANGED:
        // The cookie tells the call-count notification from others; the calls are then reloaded
        // under the filter in force.
        if (lParam == LPARAM(CALL_COUNT_NOTIFY_COOKIE))
            PostMessageW(hwnd, MSG_RELOAD_CALLS, 0, form.callFilter);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

ATOM RegisterMainFormClass(HINSTANCE instance)
{
    WNDCLASSW wc {};
    // A change of width or height invalidates the whole client area, since the bands depend on
    // both.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainFormWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_APP));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = MAIN_FORM_CLASS;
    return RegisterClassW(&wc);
}

namespace {

void capture_dimmed(MainFormState& form)
{
    RECT client;
    GetClientRect(form.window, &client);
    CaptureDimmedSnapshot(form.window, &form.menuSnapshot, client, 40);
}

} // namespace

void OpenMenu(const MenuList& menu)
{
    capture_dimmed(g_form);
    OpenSubmenu(menu);
}

void CaptureMainFormForBox()
{
    // Carries out any pending paint at once; otherwise the picture could show the form as it was
    // before its last change.
    UpdateWindow(g_form.window);
    capture_dimmed(g_form);
}

// Takes no new picture: it uses the one OpenMenu made, so that call must come first.
void OpenSubmenu(const MenuList& menu) { ShowPopupMenu(g_form.window, &menu, g_form.menuSnapshot); }

void ShowMessageBox(int boxId, int buttons, LPCWSTR caption, LPCWSTR text)
{
    ShowMsgBox(g_form.window, MakeMsgBoxParams(boxId, buttons, 0, caption, text), g_form.menuSnapshot);
}

HWND GetMainMenuBar() { return g_form.menuBar; }
void SetCallCountNotification(HREGNOTIFY notification) { g_form.callCountNotify = notification; }
int GetCallFilter() { return g_form.callFilter; }
int GetCurrentCategory() { return g_form.currentCategory; }
int GetCurrentTab() { return g_form.currentTab; }
HWND GetListContacts() { return g_form.listContacts; }
HWND GetListSim() { return g_form.listSim; }
HWND GetListFavorites() { return g_form.listFavorites; }
HWND GetListCalls() { return g_form.listCalls; }
HWND GetListCategories() { return g_form.listCategories; }
// This pointer and the two below are borrowed: null before WM_CREATE and again after WM_DESTROY,
// so callers should not keep them.
SkinResources* GetSkinResources() { return g_form.skin.get(); }
AppSettings* GetAppSettings() { return g_form.settings.get(); }
LanguageStrings* GetLanguageStrings() { return g_form.language.get(); }
