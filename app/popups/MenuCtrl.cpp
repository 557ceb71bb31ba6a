// The popup menu window: layout, painting, touch on top of KineticScroll, keys, and the result.
#include "popups/MenuCtrl.h"

#include "MUtils/BufferedPaint.h"
#include "MUtils/ChildWindow.h"
#include "MUtils/Drawing.h"
#include "MUtils/SoftKey.h"
#include "common/Messages.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "popups/PopupWindow.h"
#include "touchlist/KineticScroll.h"
#include "touchlist/ListStyle.h"

#include <memory>

using namespace vq::popups;
using vq::touchlist::repaint;

namespace {

// Shows a list of menu entries at the bottom of a popup window and reports the chosen one to the
// owner by a posted message. RegisterMenuCtrl must come first, as it stores the skin and language
// that ShowPopupMenu and the window procedure use. Touch and keys both end in choose, which posts
// the result and then closes the menu. Closing merely hides the window; the next ShowPopupMenu
// destroys it. All of this works on the single g_menu.
constexpr int kMenuWidth = 440;
constexpr int kRowHeight = 66;
constexpr int kBandHeight = 54;
constexpr int kTopRoom = 74; // the rows leave at least this much of the client above them

// One menu at a time: opening a menu replaces the state of the one before.
struct MenuState {
    SkinResources* skin = nullptr;
    AppSettings* settings = nullptr;
    LanguageStrings* language = nullptr;
    HWND hwnd = nullptr;
    HWND owner = nullptr;
    HWND menuBar = nullptr;
    const MenuList* menu = nullptr;
    HBITMAP background = nullptr;
    std::unique_ptr<TouchList> list;
    RECT client {};
    MenuLayout layout {};
    KineticScroll touch;
    SHACTIVATEINFO activateInfo {};
};

MenuState g_menu;

// Posted rather than sent, so the handler that is running finishes before IDOK hides the window.
void close_menu(HWND hwnd) { PostMessageW(hwnd, WM_COMMAND, IDOK, 0); }

// Posts the result for `index` and closes; nothing for an entry that cannot be chosen.
void choose(MenuState& m, int index, bool needSubmenu)
{
    // With needSubmenu, as for the Right key, an entry without a submenu is left alone and the
    // menu stays open.
    if (!m.menu || !m.menu->IsEnabled(index) || (needSubmenu && !m.menu->HasSubmenu(index)))
        return;
    const MENU_STRUCT& entry = m.menu->At(index);
    // The menu id takes the low 16 bits and the item id the bits above: menu 3 and item 5 give
    // 0x00050003. The entry's index travels separately as lParam.
    WPARAM result = static_cast<WPARAM>(entry.menuId & 0xFFFF) | static_cast<WPARAM>(entry.itemId) << 16;
    PostMessageW(m.owner, MSG_MENU_RESULT, result, index);
    close_menu(m.hwnd);
}

// Row i stands for menu entry i, which is what lets choose use the list's selected index directly
// on the MenuList.
void fill_rows(MenuState& m)
{
    m.list->Clear();
    for (int i = 0; m.menu && i < m.menu->Count(); ++i)
        m.list->AddItem(menu_row(*m.menu, i, *m.skin));
}

void on_create(MenuState& m, HWND hwnd)
{
    m.hwnd = hwnd;
    m.activateInfo = SHACTIVATEINFO {};
    m.activateInfo.cbSize = SHACTIVATEINFO_PHONE_SIZE;
    m.touch = KineticScroll {};
    m.menuBar = create_popup_menu_bar(hwnd, IDR_MENUBAR);
    m.list = std::make_unique<TouchList>(menu_style(*m.skin));
    m.list->Clear();
    GetClientRect(hwnd, &m.client);
    m.layout = menu_layout(m.client, m.menu ? m.menu->Count() : 0);
    m.list->SetBounds(m.layout.list, 1);
}

void on_size(MenuState& m)
{
    GetClientRect(m.hwnd, &m.client);
    m.layout = menu_layout(m.client, m.menu ? m.menu->Count() : 0);
    m.list->SetBounds(m.layout.list, 1);
}

void paint_menu(HDC dc)
{
    MenuState& m = g_menu;
    paint_popup_background(dc, m.client, m.background);
    const RECT& r = m.layout.list;
    int width = r.right - r.left, height = r.bottom - r.top;
    // The list is painted into a bitmap of its own, with its top left corner at 0,0, and then
    // copied to its place in the window.
    HDC rows = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(rows, bitmap);
    m.list->Paint(rows);
    BitBlt(dc, r.left, r.top, width, height, rows, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before DeleteObject can free it.
    SelectObject(rows, old);
    DeleteObject(bitmap);
    DeleteDC(rows);
    DrawBitmapMasked(dc, m.layout.band, m.skin->Bitmap(SkinBitmap::Menu_TopImg),
                     m.skin->Bitmap(SkinBitmap::Menu_TopImg_Mask));
}

// Turns client coordinates into the list's own, matching the origin used in paint_menu. With the
// list at 20,112 the point 50,130 becomes 30,18.
POINT in_list(const MenuState& m, POINT at) { return POINT { at.x - m.layout.list.left, at.y - m.layout.list.top }; }

void on_press(MenuState& m, POINT at)
{
    if (contains(m.layout.list, at))
        m.touch.Press(m.hwnd, *m.list, in_list(m, at));
}

void on_move(MenuState& m, POINT at)
{
    if (m.touch.IsPressed())
        m.touch.Move(m.hwnd, *m.list, in_list(m, at));
}

void on_release(MenuState& m, POINT point)
{
    // Letting go outside the list closes the menu without a choice, even if the press began inside
    // it.
    if (!contains(m.layout.list, point)) {
        m.touch.EndPress(m.hwnd, false);
        close_menu(m.hwnd);
        return;
    }
    if (m.touch.SwallowRelease(m.hwnd) || !m.touch.IsPressed())
        return; // a press outside the list is ignored, and so is the release that ends it
    POINT at = in_list(m, point);
    // A tap on the list's content chooses the selected row; another release that ends a press,
    // such as that of a drag, leaves the menu open.
    if (m.list->IsOverContent(at.x, at.y) && m.touch.IsTap(at)) {
        m.touch.EndPress(m.hwnd, false);
        choose(m, m.list->GetSelectedIndex(), false);
        return;
    }
    m.touch.EndPress(m.hwnd, true);
}

void on_key(MenuState& m, WPARAM key)
{
    switch (key) {
    case VK_RETURN:
        choose(m, m.list->GetSelectedIndex(), false);
        break;
    case VK_RIGHT:
        choose(m, m.list->GetSelectedIndex(), true);
        break;
    case VK_LEFT:
    case VK_ESCAPE: // the desktop's Back
        close_menu(m.hwnd);
        break;
    case VK_UP:
    case VK_DOWN:
        // Ends a fling still in progress, so its timer steps do not go on scrolling while the keys
        // move the selection.
        m.touch.Stop(m.hwnd);
        if (key == VK_UP)
            m.list->SelectPrevious();
        else
            m.list->SelectNext();
        repaint(m.hwnd);
        break;
    }
}

LRESULT CALLBACK MenuCtrlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MenuState& m = g_menu;
    // Handled ahead of the check below, because m.hwnd is not set until on_create has run.
    if (msg == WM_CREATE) {
        on_create(m, hwnd);
        return 0;
    }
    // Messages that arrive before WM_CREATE or after WM_DESTROY find no matching handle and get
    // the default treatment.
    if (hwnd != m.hwnd || !m.list)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (msg) {
    case WM_DESTROY:
        m.touch.Stop(hwnd);
        m.list->Clear();
        if (m.menuBar)
            DestroyWindow(m.menuBar);
        m.menuBar = nullptr;
        m.hwnd = nullptr;
        return 0;
    case WM_SIZE:
        on_size(m);
        return 0;
    case WM_PAINT: {
        BufferedPaint paint(hwnd);
        paint_menu(paint.Dc());
        return 0;
    }
    // Nothing is erased here, since paint_menu begins with the background.
    case WM_ERASEBKGND:
        return 0;
    case WM_ACTIVATE:
        if (!becomes_active(LOWORD(wParam)) && IsWindowVisible(hwnd))
            close_menu(hwnd); // a menu that is hiding already has its IDOK behind it
        popup_activate(hwnd, wParam, lParam, m.activateInfo);
        return 0;
    case WM_TIMER:
        if (wParam != IDT_FLING)
            break;
        m.touch.Step(hwnd, *m.list);
        return 0;
    case WM_LBUTTONDOWN:
        on_press(m, at);
        return 0;
    case WM_MOUSEMOVE:
        on_move(m, at);
        return 0;
    case WM_LBUTTONUP:
        on_release(m, at);
        return 0;
    case WM_KEYDOWN:
        on_key(m, wParam);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            m.touch.Stop(hwnd);
            ShowWindow(hwnd, SW_HIDE);
        } else if (LOWORD(wParam) == IDM_SOFTKEY_RIGHT) {
            close_menu(hwnd);
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace

namespace vq::popups {

// Keeps as many whole rows as leave 74 pixels free and sets them at the bottom, with the band on
// top. For a 480 by 640 client and 10 entries the margin is 20; 9 rows would need 594 of the 566
// pixels available, so 8 remain, the list spans y 112 to 640 and the band y 58 to 112. fill_rows
// still adds all 10 entries to the list.
MenuLayout menu_layout(const RECT& client, int entries)
{
    MenuLayout l {};
    int height = client.bottom - client.top;
    int margin = (client.right - client.left - kMenuWidth) / 2;
    l.rows = entries;
    while (l.rows > 0 && l.rows * kRowHeight > height - kTopRoom)
        --l.rows;
    l.list = RECT { client.left + margin, client.bottom - l.rows * kRowHeight, client.right - margin, client.bottom };
    l.band = RECT { l.list.left, l.list.top - kBandHeight, l.list.right, l.list.top };
    return l;
}

TouchListStyle menu_style(const SkinResources& skin)
{
    // Fields not set below keep the values that ListGeometry gives them.
    TouchListStyle s = ListGeometry();
    s.textMargin = 20;
    s.imageBorder = 4;
    s.separatorColor = skin.skin_menu_item_separator_color;
    s.separatorStyle = skin.skin_menu_item_separator_style;
    s.separatorPen = skin.menuSeparatorPen;
    s.imageBorderColor = skin.skin_item_images_border_color;
    s.imageBorderStyle = skin.skin_item_images_border_style;
    s.imageBorderPen = skin.imageBorderPen;
    s.imageBackColor = skin.skin_item_images_back_color;
    s.selectedColor = skin.skin_menu_item_selected_color;
    s.checkedColor = skin.skin_list_item_checked_color;
    s.primaryFont = skin.skin_menu_primary_font;
    s.primaryTextColor = skin.skin_menu_primary_font_color;
    s.secondaryFont = skin.skin_menu_secondary_font;
    s.secondaryTextColor = skin.skin_menu_secondary_font_color;
    s.selectedTextColor = skin.skin_menu_selected_font_color;
    s.disabledTextColor = skin.skin_menu_disabled_font_color;
    s.topColor = skin.skin_menu_top_color;
    s.bottomColor = skin.skin_menu_bot_color;
    s.scrollBarColor = skin.skin_menu_scrollbar_color;
    s.selectedBitmap = skin.Bitmap(SkinBitmap::Menu_ItemSelected);
    return s;
}

TOUCH_ITEM menu_row(const MenuList& menu, int index, const SkinResources& skin)
{
    const MENU_STRUCT& entry = menu.At(index);
    TOUCH_ITEM row {};
    // The position in the menu, not the entry's itemId; choose looks that up when the row is
    // picked.
    row.id = index;
    CopyText(row.text, entry.itemText);
    row.layout = LAYOUT_SINGLE;
    row.enabled = entry.itemEnabled ? 1 : 0;
    // An entry without a submenu gets no image. The "Down" pair is the one for the selected row.
    if (entry.hasSubmenu) {
        row.image = skin.Bitmap(SkinBitmap::Menu_SubMenuIcon_Up);
        row.imageMask = skin.Bitmap(SkinBitmap::Menu_SubMenuIcon_Up_Mask);
        row.selectedImage = skin.Bitmap(SkinBitmap::Menu_SubMenuIcon_Down);
        row.selectedImageMask = skin.Bitmap(SkinBitmap::Menu_SubMenuIcon_Down_Mask);
        row.imagePosition = 2;
        row.imageKind = 4;
    }
    return row;
}

} // namespace vq::popups

ATOM RegisterMenuCtrl(SkinResources* skin, AppSettings* settings, LanguageStrings* language)
{
    // The pointers are kept, not copied, so the three objects must outlive every menu shown.
    g_menu.skin = skin;
    g_menu.settings = settings;
    g_menu.language = language;
    return RegisterSimpleClass(MENU_CTRL_CLASS, MenuCtrlProc);
}

HWND ShowPopupMenu(HWND owner, const MenuList* menu, HBITMAP background)
{
    MenuState& m = g_menu;
    if (m.hwnd)
        DestroyWindow(m.hwnd); // the closed menu before this one: only one menu window exists
    // Set before the window is created, because on_create needs the entry count. The pointer is
    // kept and used again by on_size and choose, so the MenuList must live as long as the window,
    // even while that is hidden.
    m.menu = menu;
    HWND hwnd = create_popup_window(MENU_CTRL_CLASS);
    if (!hwnd)
        return nullptr;
    m.owner = owner;
    fit_above_menu_bar(hwnd, m.menuBar);
    // Possible only now, since the list itself is made during window creation.
    fill_rows(m);
    repaint(hwnd);
    // Must be in place before UpdateWindow below, which paints at once. The bitmap is not copied,
    // so it has to stay valid while the menu can be painted.
    m.background = background;
    if (m.menuBar) {
        SetSoftKey(m.menuBar, 0, m.language->Get(lng_menu_sk1), false);
        SetSoftKey(m.menuBar, 1, m.language->Get(lng_menu_sk2), true);
    }
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    return hwnd;
}
