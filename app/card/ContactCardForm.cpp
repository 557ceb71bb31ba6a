// The contact card's window: opening a card (destroying the one before), its contact and picture,
// the page shown, creation and destruction, activation, keys, commands, and the store's and the
// phone's notifications.
#include "card/ContactCardState.h"

#include "MUtils/BufferedPaint.h"
#include "MUtils/Drawing.h"
#include "MUtils/Mirror.h"
#include "MUtils/SoftKey.h"
#include "MUtils/Text.h"
#include "card/ListCCardCallsCtrl.h"
#include "card/ListCCardCardCtrl.h"
#include "common/App.h"
#include "common/Messages.h"
#include "config/SkinResources.h"
#include "contacts/ContactOps.h"
#include "contacts/StoreRefs.h"
#include "popups/PopupWindow.h"

#include <string>

namespace {

// Holds the one card's state and runs its window. OpenContactCard destroys the earlier window and
// creates a new one, whose WM_CREATE resets the state and makes both lists hidden; LoadCardContact
// then fills in the name and picture, SelectCardTab shows a page, and posted reloads fill the
// lists. After that the window procedure passes input to the lists or the card's actions, and
// store and phone notifications refresh what is shown. The state outlives each window, so the
// order of reset, load and release matters.
ContactCardState g_card;

// The side of the layout's photo square: a box of 100 less an inset of 10 on both sides.
constexpr UINT kPictureSize = 80;

// The soft-key captions of each page.
struct PageKeys {
    LangKey left;
    LangKey right;
};
// Indexed by the card's tab, details at 0 and calls at 1; SelectCardTab lets no other value
// through.
constexpr PageKeys kPageKeys[2] = {
    { lng_menu_ccard_details_sk1, lng_menu_ccard_details_sk2 },
    { lng_menu_ccard_calls_sk1, lng_menu_ccard_calls_sk2 },
};

LPCWSTR text_of(const ContactCardState& card, LangKey key) { return card.language ? card.language->Get(key) : u""; }

HWND page_list(const ContactCardState& card, int tab)
{
    return tab == CARD_TAB_CALLS ? card.callsList : card.detailsList;
}

// Posted, not sent: the receiver acts after the current message has been dealt with.
void post_command(HWND window, WPARAM command) { PostMessageW(window, WM_COMMAND, command, 0); }

LRESULT CALLBACK ContactCardWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void register_card_class()
{
    WNDCLASSW wc {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ContactCardWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(GetAppInstance(), MAKEINTRESOURCEW(IDI_APP));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = CONTACT_CARD_CLASS;
    RegisterClassW(&wc); // the class of the first card serves every later one
}

void build_card_menu(ContactCardState& card)
{
    card.menu.Clear();
    card.menu.Append(
        MenuList::MakeEntry(ID_MENU_CCARD, IDM_CCARD_EDIT, text_of(card, lng_menu_ccard_details_item_0), true, false));
    card.menu.Append(MenuList::MakeEntry(ID_MENU_CCARD, IDM_CCARD_DELETE, text_of(card, lng_menu_ccard_details_item_1),
                                         true, false));
}

// The page is all that carries over from one card to the next: a card that is gone keeps nothing
// else, no pointer into the main form's skin, settings or texts among it.
void keep_only_page(ContactCardState& card)
{
    const int tab = card.tab;
    card = ContactCardState {};
    card.tab = tab;
}

LRESULT on_create(HWND hwnd)
{
    ContactCardState& card = g_card;
    keep_only_page(card);
    card.window = hwnd;
    card.activateInfo.cbSize = SHACTIVATEINFO_PHONE_SIZE;
    card.skin = GetSkinResources();
    card.settings = GetAppSettings();
    card.language = GetLanguageStrings();
    card.picture = card.skin ? card.skin->Bitmap(SkinBitmap::Header_CCard_DefaultPeople) : nullptr;
    card.menuBar = vq::popups::create_popup_menu_bar(hwnd, IDR_MENUBAR);
    build_card_menu(card);

    RECT client;
    GetClientRect(hwnd, &client);
    card.layout = compute_card_layout(client);
    const RECT& page = card.layout.pageArea;
    const int width = page.right - page.left, height = page.bottom - page.top;
    ListCCardCardCtrl::Register(card.skin, card.settings, card.language, GetBusyCursor());
    card.detailsList = ListCCardCardCtrl::Create(hwnd, SW_HIDE, page.left, page.top, width, height);
    ListCCardCallsCtrl::Register(card.skin, card.settings, card.language, GetBusyCursor());
    card.callsList = ListCCardCallsCtrl::Create(hwnd, SW_HIDE, page.left, page.top, width, height);
    return 0;
}

// The lists die with the window; what the card made itself goes here.
void on_destroy(ContactCardState& card)
{
    if (card.callCountNotification) {
        RegistryCloseNotification(card.callCountNotification);
        card.callCountNotification = nullptr;
    }
    DeleteGdiObject(&card.snapshot);
    if (card.menuBar) {
        DestroyWindow(card.menuBar);
        card.menuBar = nullptr;
    }
    DeleteGdiObject(&card.ownPicture);
    // The skin, settings and texts are the main form's, which may go right after the card.
    keep_only_page(card);
}

void on_size(ContactCardState& card)
{
    RECT client;
    GetClientRect(card.window, &client);
    // The header and tab strip keep their heights and the page takes the rest: in a client area
    // 640 high it runs from 100 to 560.
    card.layout = compute_card_layout(client);
    const RECT& page = card.layout.pageArea;
    // Both lists are moved, the hidden one too, so that it fits when its page is chosen; a list
    // that does not exist is passed over.
    for (HWND list : { card.detailsList, card.callsList })
        if (list)
            MoveWindow(list, page.left, page.top, page.right - page.left, page.bottom - page.top, TRUE);
}

void on_key(ContactCardState& card, WPARAM key)
{
    HWND list = page_list(card, card.tab);
    switch (key) {
    case VK_RETURN:
        post_command(list, CMD_ACTIVATE);
        break;
    case VK_UP:
        post_command(list, CMD_SELECT_PREV);
        break;
    case VK_DOWN:
        post_command(list, CMD_SELECT_NEXT);
        break;
    // Left goes to the tab on the left: the details, the calls on mirrored screens.
    case VK_LEFT:
    case VK_RIGHT: {
        const int to = (key == VK_LEFT) != ScreensMirrored() ? CARD_TAB_DETAILS : CARD_TAB_CALLS;
        if (card.tab != to)
            SelectCardTab(to);
        break;
    }
    }
}

LRESULT on_command(ContactCardState& card, WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    // Closing just hides the window; its lists and pictures stay until the next card is opened or
    // the window is destroyed. The left soft key and a deletion both end here.
    case IDOK:
        ShowWindow(card.window, SW_HIDE);
        return 0;
    case IDM_SOFTKEY_LEFT:
        post_command(card.window, IDOK);
        return 0;
    case IDM_SOFTKEY_RIGHT:
        // The right soft key depends on the page: the menu on details, a call to the selected
        // number on calls.
        if (card.tab == CARD_TAB_DETAILS)
            open_card_menu(card);
        else
            call_selected_call();
        return 0;
    case ID_LIST_CCARD_DETAILS:
        if (HIWORD(wParam) == NC_ITEM_ACTIVATED)
            run_details_action(card);
        return 0;
    case ID_LIST_CCARD_CALLS:
        if (HIWORD(wParam) == NC_ITEM_ACTIVATED)
            call_selected_call();
        return 0;
    }
    return DefWindowProcW(card.window, WM_COMMAND, wParam, lParam);
}

// The contact changed, or went: the card follows it, or hides when it cannot be read any more.
void on_store_changed(ContactCardState& card)
{
    if (FAILED(LoadCardContact(card.contactId))) {
        ShowWindow(card.window, SW_HIDE);
        return;
    }
    // Choosing the same page again leaves the user where they were and repaints the header with
    // the new name and picture.
    SelectCardTab(card.tab);
    post_command(card.detailsList, CMD_RELOAD);
    PostMessageW(card.mainForm, MSG_RELOAD_CONTACTS, 0, 0);
}

// A range test: every message number from created to changed counts, in the local and in the
// remote group, so it relies on those numbers lying together.
bool is_store_change(UINT msg)
{
    return (msg >= PIM_ITEM_CREATED_LOCAL && msg <= PIM_ITEM_CHANGED_LOCAL) ||
           (msg >= PIM_ITEM_CREATED_REMOTE && msg <= PIM_ITEM_CHANGED_REMOTE);
}

LRESULT CALLBACK ContactCardWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ContactCardState& card = g_card;
    // Handled before the window check, because card.window is not set until on_create runs.
    if (msg == WM_CREATE)
        return on_create(hwnd);
    // Messages that come before WM_CREATE or after WM_DESTROY get the default handling and do not
    // touch the state.
    if (hwnd != card.window)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_DESTROY:
        on_destroy(card);
        return 0;
    case WM_SIZE:
        on_size(card);
        return 0;
    case WM_ACTIVATE:
        vq::popups::popup_activate(hwnd, wParam, lParam, card.activateInfo);
        return 0;
    case WM_PAINT: {
        BufferedPaint paint(hwnd);
        paint_contact_card(card, paint.Dc());
        return 0;
    }
    // The buffered paint covers the card's own area, so an erase before it would only flicker.
    case WM_ERASEBKGND:
        return 0;
    case WM_KEYDOWN:
        on_key(card, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        card_pointer_down(card, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSEMOVE:
        card_pointer_move(card, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        card_pointer_up(card, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_COMMAND:
        return on_command(card, wParam, lParam);
    case MSG_CALL_COUNT_CHANGED:
        // lParam brings back the cookie given to RegistryNotifyWindow, which tells this
        // notification from others. A call that starts or ends changes the count, and the calls
        // list reads the log again.
        if (lParam == LPARAM(CALL_COUNT_NOTIFY_COOKIE))
            post_command(card.callsList, CMD_RELOAD);
        return 0;
    case MSG_MENU_RESULT:
        on_card_menu_result(card, wParam);
        return 0;
    case MSG_MSGBOX_RESULT:
        on_card_msgbox_result(card, wParam, lParam);
        return 0;
    }
    if (is_store_change(msg)) {
        on_store_changed(card);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

ContactCardState& contact_card() { return g_card; }

int CardPageFromArgument(LPCWSTR pageArgument, int previous)
{
    if (!pageArgument || !*pageArgument)
        return CARD_TAB_DETAILS;
    // "-card" is looked for first, so an argument with both words opens the details page. "-calls"
    // does not contain "-card" and passes on to the next test.
    if (ContainsText(pageArgument, u"-card"))
        return CARD_TAB_DETAILS;
    if (ContainsText(pageArgument, u"-calls"))
        return CARD_TAB_CALLS;
    return previous;
}

HWND OpenContactCard(HWND parent, LPCWSTR pageArgument, int showCommand, long contactId)
{
    if (contactId == NO_CONTACT)
        return nullptr;
    ContactCardState& card = g_card;
    card.tab = CardPageFromArgument(pageArgument, card.tab);
    register_card_class();
    // One card is in use at a time. The one before goes now, with its lists, menu bar and
    // pictures, so that opening card after card does not grow the program.
    if (card.window)
        DestroyWindow(card.window);
    // The lists paint themselves: the card's own paint leaves them alone.
    HWND hwnd = CreateWindowExW(WS_EX_CAPTIONOKBTN, CONTACT_CARD_CLASS, APP_TITLE, WS_VISIBLE | WS_CLIPCHILDREN,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!hwnd)
        return nullptr;
    card.mainForm = parent;
    vq::popups::fit_above_menu_bar(hwnd, card.menuBar);
    if (FAILED(LoadCardContact(contactId)))
        return hwnd; // the window stands, without a page
    RegistryNotifyWindow(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Active Call Count", hwnd,
                         MSG_CALL_COUNT_CHANGED, CALL_COUNT_NOTIFY_COOKIE, nullptr, &card.callCountNotification);
    SelectCardTab(card.tab);
    ShowWindow(hwnd, showCommand);
    UpdateWindow(hwnd);
    post_command(card.detailsList, CMD_RELOAD);
    post_command(card.callsList, CMD_RELOAD);
    return hwnd;
}

HRESULT LoadCardContact(long contactId)
{
    if (contactId == NO_CONTACT)
        return E_INVALIDARG;
    ContactCardState& card = g_card;
    // Stored before the read, so it changes even when the read then fails, while the name and
    // picture keep their old values.
    card.contactId = contactId;
    // Logged on with the card, the store sends the card its change notifications from now on.
    PoomSession session;
    HRESULT hr = session.Open(CONTACT_CARD_CLASS, APP_TITLE);
    Held<IContact> contact;
    // Each step runs only if the one before succeeded, so the first failure reaches the single
    // return below before the name or picture is changed.
    if (SUCCEEDED(hr))
        hr = session.app->GetItemFromOid(static_cast<CEOID>(contactId), &contact.p);
    std::u16string fileAs;
    if (SUCCEEDED(hr))
        hr = ReadContactText(contact.p, &IContact::get_FileAs, fileAs);
    if (FAILED(hr))
        return hr;
    CopyText(card.name, fileAs.c_str());
    HBITMAP fallback = card.skin ? card.skin->Bitmap(SkinBitmap::Header_CCard_DefaultPeople) : nullptr;
    // Starts as the skin's bitmap, so if GetContactPicture leaves it alone the card still has a
    // picture; that is why its result is not looked at.
    HBITMAP picture = fallback;
    GetContactPicture(&session, contactId, &picture, kPictureSize, kPictureSize);
    // The picture decoded for the contact before (or for this one, the last time) goes.
    DeleteGdiObject(&card.ownPicture);
    // The card owns the bitmap only when it differs from the skin's. Recording the skin's own here
    // would get it deleted at the next load while the skin still uses it.
    card.ownPicture = picture != fallback ? picture : nullptr;
    card.picture = picture;
    return S_OK;
}

void SelectCardTab(int tab)
{
    ContactCardState& card = g_card;
    // Any value but the calls tab becomes details, 5 for example, which keeps the index into
    // kPageKeys at 0 or 1.
    card.tab = tab == CARD_TAB_CALLS ? CARD_TAB_CALLS : CARD_TAB_DETAILS;
    // The soft keys are skipped when the menu bar could not be made; the page still changes.
    if (card.menuBar) {
        const PageKeys& keys = kPageKeys[card.tab];
        SetSoftKey(card.menuBar, 0, text_of(card, keys.left), true);
        SetSoftKey(card.menuBar, 1, text_of(card, keys.right), true);
    }
    for (HWND list : { card.detailsList, card.callsList }) {
        if (!list)
            continue;
        // Compared with the current page's list, so one list is shown and the other hidden on each
        // change.
        ShowWindow(list, list == page_list(card, card.tab) ? SW_SHOW : SW_HIDE);
        UpdateWindow(list);
    }
    // The page title and the tab strip are painted by the card itself from card.tab, so showing
    // the other list is not enough.
    repaint_card(card);
}

long GetCardContactId() { return g_card.contactId; }
LPCWSTR GetCardName() { return g_card.name; }
int GetCardTab() { return g_card.tab; }
