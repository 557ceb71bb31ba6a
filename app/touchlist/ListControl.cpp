// The list-control template: class registration, creation, the window procedure's dispatch, the
// shared commands, touch handling on top of KineticScroll, and the double-buffered paint.
#include "touchlist/ListControl.h"

#include "MUtils/BufferedPaint.h"
#include "MUtils/ChildWindow.h"
#include "MUtils/Drawing.h"
#include "common/Messages.h"

#include <cstdlib>

using vq::touchlist::repaint;

namespace {

constexpr int kPictureStrip = 66; // a tap this near the picture's edge only selects, in lists with pictures
// A row that acted is shown pressed, darkened, for about as long as a finger's tap lasts: enough
// to see that the tap was taken, short enough not to hold anything up.
constexpr UINT kFlashMs = 150;
constexpr BYTE kFlashAlpha = 90;

bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

} // namespace

ATOM RegisterListControl(ListControl& control, WNDPROC proc, SkinResources* skin, AppSettings* settings,
                         LanguageStrings* language, HCURSOR busyCursor)
{
    // Only the pointers are kept, so the objects must outlive the control's use of them. They are
    // set before any window of the class exists, because OnCreate builds the list style from the
    // skin.
    control.skin = skin;
    control.settings = settings;
    control.language = language;
    control.busyCursor = busyCursor;
    return RegisterSimpleClass(control.def.className, proc);
}

HWND CreateListControl(ListControl& control, HWND parent, int show, int x, int y, int width, int height)
{
    HWND hwnd = CreateChildWindow(control.def.className, parent, x, y, width, height);
    if (!hwnd)
        return nullptr;
    // The thread hook runs after the window exists but before it is shown, so a failed start never
    // shows a control.
    if (control.def.com != ComUse::None && control.hooks.startThread) {
        if (FAILED(control.hooks.startThread())) {
            DestroyWindow(hwnd); // no half-made control stays behind
            return nullptr;
        }
        // Set only after a successful start, so the WM_DESTROY of a failed creation does not call
        // endThread.
        control.threadStarted = true;
    }
    ShowChildWindow(hwnd, show, x, y, width, height);
    return hwnd;
}

bool AlphabetLetter(LPCWSTR alphabet, LPARAM position, WCHAR (&letter)[2])
{
    LPARAM length = 0;
    // Counts no further than needed to prove that the position exists. For "ABC", position 1 stops
    // at length 2 and is accepted; position 3 stops at length 3 and is refused. A null alphabet
    // has length 0 and refuses every position.
    while (alphabet && alphabet[length] && length <= position)
        ++length;
    if (position < 0 || position >= length)
        return false;
    letter[0] = alphabet[position];
    letter[1] = 0;
    return true;
}

void PaintListControl(HDC dc, const RECT& listRect, const TouchList& list, bool selectionGradient, LPCWSTR emptyText)
{
    const TouchListStyle& s = list.GetStyle();
    if (selectionGradient && list.GetSelectionMode() == 1)
        FillGradientRect(dc, listRect, s.selectionTopColor, s.selectionBottomColor, 1);
    else
        FillGradientRect(dc, listRect, s.topColor, s.bottomColor, 1);
    // The text goes over the background just filled, and a null text leaves an empty list blank.
    if (list.GetCount() < 1 && emptyText) {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, s.primaryTextColor);
        HGDIOBJ old = SelectObject(dc, s.primaryFont);
        RECT r { listRect.left + 10, listRect.top + 50, listRect.right - 10, listRect.bottom - 50 };
        DrawTextW(dc, emptyText, -1, &r, DT_WORDBREAK | DT_CENTER);
        // The style's font must not stay selected in a device context that belongs to the caller.
        SelectObject(dc, old);
    }
    list.Paint(dc);
}

LRESULT ListControl::Dispatch(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        hwnd = window;
        OnCreate();
        return 0;
    }
    if (!list || window != hwnd)
        return DefWindowProcW(window, msg, wParam, lParam);
    POINT at { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
    switch (msg) {
    case WM_DESTROY:
        KillTimer(hwnd, IDT_ROW_FLASH);
        flashRow = -1;
        list->Clear();
        DeleteGdiObject(&backBuffer);
        if (def.com == ComUse::InitAndRelease && threadStarted && hooks.endThread)
            hooks.endThread();
        threadStarted = false;
        return 0;
    case WM_SIZE:
        OnSize();
        return 0;
    case WM_ACTIVATE:
        SHHandleWMActivate(hwnd, wParam, lParam, &activateInfo, FALSE);
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 0;
    case WM_CHAR:
        if (!def.letters)
            break;
        OnChar(static_cast<WCHAR>(wParam));
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    case WM_TIMER:
        if (wParam == IDT_ROW_FLASH) {
            EndFlash();
            return 0;
        }
        if (wParam != IDT_FLING)
            break;
        touch.Step(hwnd, *list);
        return 0;
    case WM_LBUTTONDOWN:
        OnPress(at);
        return 0;
    case WM_MOUSEMOVE:
        OnMove(at);
        return 0;
    case WM_LBUTTONUP:
        OnRelease(at);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void ListControl::OnCreate()
{
    activateInfo = SHACTIVATEINFO {};
    activateInfo.cbSize = SHACTIVATEINFO_PHONE_SIZE;
    touch = KineticScroll {}; // nothing of an earlier window's gesture carries over
    if (skin)
        style = MakeListStyle(*skin, def.style);
    list = std::make_unique<TouchList>(style);
    list->Clear();
    GetClientRect(hwnd, &clientRect);
    listRect = clientRect;
    list->SetBounds(listRect, 0);
    list->SetSelectionMode(0);
}

void ListControl::OnSize()
{
    // Hit tests and painting both use listRect, so it must follow the client area together with
    // the list's bounds.
    GetClientRect(hwnd, &clientRect);
    listRect = clientRect;
    list->SetBounds(listRect, 0);
}

void ListControl::OnPaint()
{
    if (hooks.beforePaint)
        hooks.beforePaint(*this);
    BufferedPaint paint(hwnd, backBuffer);
    PaintListControl(paint.Dc(), listRect, *list, def.selectionGradient, Text(emptyText));
    if (flashRow >= 0 && flashRow < list->GetCount()) {
        const int top = listRect.top + list->RowTop(flashRow) - list->GetScrollOffset();
        DarkenRect(paint.Dc(), RECT { listRect.left, top, listRect.right, top + list->GetStyle().rowHeight },
                   kFlashAlpha);
    }
}

void ListControl::Flash(int row)
{
    if (!def.flashOnAction)
        return;
    flashRow = row;
    SetTimer(hwnd, IDT_ROW_FLASH, kFlashMs, nullptr);
    repaint(hwnd);
}

void ListControl::EndFlash()
{
    KillTimer(hwnd, IDT_ROW_FLASH);
    if (flashRow < 0)
        return;
    flashRow = -1;
    repaint(hwnd);
}

void ListControl::OnChar(WCHAR c)
{
    const WCHAR letter[2] = { c, 0 };
    // A fling still running would carry the list away from the letter just reached.
    Stop();
    list->JumpToLetter(letter);
    repaint(hwnd);
}

LRESULT ListControl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case CMD_RELOAD:
        Stop();
        EndFlash(); // its row may be another one after the reload
        SetCursor(busyCursor);
        if (hooks.reload) {
            std::u16string content = hooks.contentOf ? hooks.contentOf(lParam) : std::u16string();
            const bool same = content == reloadedContent;
            reloadedContent = std::move(content);
            const ListPlace place = ListPlace::Of(*list, same ? def.place : RowKey::None);
            hooks.reload(*this, lParam);
            place.RestoreIn(*list);
        }
        list->Trim(); // appends grow the rows geometrically: up to twice what a reload needs
        SetCursor(nullptr);
        repaint(hwnd);
        break;
    case CMD_JUMP_TO_LETTER: {
        if (!def.letters)
            break;
        Stop();
        WCHAR letter[2];
        if (AlphabetLetter(Text(lng_contactsearch_alphabet), lParam, letter))
            list->JumpToLetter(letter);
        repaint(hwnd);
        break;
    }
    case CMD_SELECT_NEXT:
    case CMD_SELECT_PREV:
        Stop();
        if (wParam == CMD_SELECT_NEXT)
            list->SelectNext();
        else
            list->SelectPrevious();
        repaint(hwnd);
        break;
    case CMD_ACTIVATE:
        Activate();
        break;
    case CMD_STOP_SCROLL:
        Stop();
        break;
    default:
        LRESULT result = 0;
        if (hooks.command && hooks.command(*this, wParam, lParam, result))
            return result;
        break;
    }
    return DefWindowProcW(hwnd, WM_COMMAND, wParam, lParam);
}

void ListControl::Activate()
{
    int selected = list->GetSelectedIndex();
    if (selected < 0)
        return; // nothing to act on: an empty list, or a press on the empty area of one
    LPARAM lParam = 0;
    switch (def.tapAction) {
    case TapAction::Notify:
        Flash(selected);
        Notify(0);
        break;
    case TapAction::NotifyOrToggle:
        if (list->GetSelectionMode() == 1) {
            list->ToggleChecked(selected);
            repaint(hwnd);
        } else {
            Flash(selected);
            Notify(0);
        }
        break;
    case TapAction::NotifyIndex:
        Notify(selected);
        break;
    case TapAction::Resolve:
        if (hooks.resolveTap && hooks.resolveTap(*this, list->GetSelectedItem(), lParam)) {
            Flash(selected); // a row that finds nothing does nothing, and shows nothing
            Notify(lParam);
        }
        break;
    }
}

void ListControl::Notify(LPARAM lParam)
{
    // Posted, not sent, so the touch handling finishes before the parent reacts. The control's
    // identifier is in the low word and the notification code in the high word.
    PostMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(def.identifier, NC_ITEM_ACTIVATED), lParam);
}

LPCWSTR ListControl::Text(LangKey key) const { return language && key != NO_EMPTY_TEXT ? language->Get(key) : nullptr; }

void ListControl::OnPress(POINT at)
{
    if (!contains(listRect, at))
        return;
    // KineticScroll works in list coordinates, so the rectangle's origin is subtracted from the
    // window point.
    touch.Press(hwnd, *list, POINT { at.x - listRect.left, at.y - listRect.top });
}

void ListControl::OnMove(POINT at)
{
    if (!contains(listRect, at))
        return;
    touch.Move(hwnd, *list, POINT { at.x - listRect.left, at.y - listRect.top });
}

void ListControl::OnRelease(POINT point)
{
    if (!contains(listRect, point))
        return;
    POINT at { point.x - listRect.left, point.y - listRect.top };
    if (touch.SwallowRelease(hwnd))
        return;
    bool fling = true;
    if (list->IsOverContent(at.x, at.y)) {
        const bool onPicture = style.mirrored ? at.x >= (listRect.right - listRect.left) - kPictureStrip
                                              : at.x < kPictureStrip;
        if (def.pictureStrip && onPicture && std::abs(at.y - touch.PressPoint().y) < KineticScroll::kTapTolerance) {
            list->SelectAt(at.x, at.y);
            repaint(hwnd);
            touch.EndPress(hwnd, false);
            return;
        }
        if (touch.IsTap(at)) {
            // The press ends here too, so a drag that came back within the tolerance leaves no
            // drag behind for the next press.
            touch.EndPress(hwnd, false);
            Activate();
            return;
        }
        fling = def.flingOverRows;
    }
    touch.EndPress(hwnd, fling);
}
