// From a template to windows. Dialog units are measured in the template's font: a horizontal
// unit is a quarter of the font's average letter width, a vertical unit an eighth of its height
// (the platform's documented rule). The point size is taken at 192 dots per inch, the density
// of a 480-pixel-wide phone screen (8 points = 21 pixels). Our faces are wider than the phone's
// dialog face, so when the template would then be wider than the screen the font is made a
// pixel smaller until it fits: 157 units of 8-point DejaVu Sans come to 471 of 480 pixels.
#include "controls/controls.h"
#include "controls/dialog.h"

#include "wm/internal.h"

#include <platform/gdi.h>

#include <algorithm>

namespace vq::controls {

namespace {

constexpr int k_dialog_dpi = 192;
constexpr char16_t k_letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// What WM_CREATE of a dialog receives.
struct Creation {
    DLGPROC proc;
    DialogState* state;
    bool attached = false; // the window took the state (and frees it when destroyed)
};

constexpr int k_smallest_pixels = 9;

HFONT make_font(const VQ_DLGTEMPLATE& t, int pixels)
{
    LOGFONTW lf {};
    lf.lfHeight = -pixels;
    lf.lfWeight = FW_NORMAL;
    if (t.fontName)
        for (size_t i = 0; i + 1 < LF_FACESIZE && t.fontName[i]; ++i)
            lf.lfFaceName[i] = t.fontName[i];
    return CreateFontIndirectW(&lf);
}

void measure_base_units(HFONT font, DialogState& d)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE letters {};
    GetTextExtentPoint32W(dc, k_letters, 52, &letters);
    TEXTMETRICW tm {};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    d.base_x = std::max<int>(1, (letters.cx / 26 + 1) / 2);
    d.base_y = std::max<int>(1, tm.tmHeight);
}

// The template's font at the dialog density, a pixel smaller at a time while the template is
// wider than the screen; the font is left in `d` with its base units.
void choose_font(const VQ_DLGTEMPLATE& t, DialogState& d)
{
    int points = t.pointSize ? t.pointSize : 8;
    int screen = GetSystemMetrics(SM_CXSCREEN);
    for (int pixels = (points * k_dialog_dpi + 36) / 72;; --pixels) {
        d.font = make_font(t, pixels);
        measure_base_units(d.font, d);
        if (t.cx * d.base_x / 4 <= screen || pixels <= k_smallest_pixels)
            return;
        DeleteObject(d.font);
    }
}

RECT to_pixels(const DialogState& d, int x, int y, int cx, int cy)
{
    int left = x * d.base_x / 4, top = y * d.base_y / 8;
    return RECT { left, top, left + cx * d.base_x / 4, top + cy * d.base_y / 8 };
}

bool template_is_sound(const VQ_DLGTEMPLATE* t)
{
    if (!t || t->cbSize != sizeof(VQ_DLGTEMPLATE) || (t->itemCount && !t->items)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    for (UINT i = 0; i < t->itemCount; ++i)
        if (!wm::find_class(t->items[i].className)) {
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return false;
        }
    return true;
}

RECT place(const VQ_DLGTEMPLATE& t, const DialogState& d)
{
    RECT area = wm::work_area();
    RECT r = to_pixels(d, t.x, t.y, t.cx, t.cy);
    int width = std::min<int>(r.right - r.left, area.right - area.left);
    int height = std::min<int>(r.bottom - r.top, area.bottom - area.top);
    int left = area.left + r.left, top = area.top + r.top;
    if (t.style & DS_CENTER) {
        left = (area.left + area.right - width) / 2;
        top = (area.top + area.bottom - height) / 2;
    }
    left = std::clamp<int>(left, area.left, area.right - width);
    top = std::clamp<int>(top, area.top, area.bottom - height);
    return RECT { left, top, left + width, top + height };
}

} // namespace

DialogState* dialog_state(HWND dialog)
{
    wm::Window* w = wm::find(dialog);
    if (!w || w->cls->proc != dialog_proc)
        return nullptr;
    return reinterpret_cast<DialogState*>(GetWindowLongPtrW(dialog, 3 * sizeof(LONG_PTR)));
}

// WM_CREATE of a dialog window: its procedure and state from the creation record.
void attach_dialog(HWND dialog, const CREATESTRUCTW* cs)
{
    auto* creation = static_cast<Creation*>(cs->lpCreateParams);
    if (!creation)
        return;
    creation->attached = true;
    SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(creation->proc));
    SetWindowLongPtrW(dialog, 3 * sizeof(LONG_PTR), reinterpret_cast<LONG_PTR>(creation->state));
}

HWND create_dialog(HINSTANCE instance, const VQ_DLGTEMPLATE* t, HWND owner, DLGPROC proc, LPARAM param)
{
    if (!template_is_sound(t))
        return nullptr;
    auto* d = new DialogState;
    choose_font(*t, *d);
    RECT r = place(*t, *d);
    Creation creation { proc, d, false };
    DWORD style = (t->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP | WS_CLIPCHILDREN;
    HWND dialog = CreateWindowExW(t->exStyle, k_dialog_class, t->title, style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, owner, nullptr, instance, &creation);
    if (!dialog) {
        if (!creation.attached) {
            DeleteObject(d->font);
            delete d;
        }
        return nullptr;
    }
    for (UINT i = 0; i < t->itemCount; ++i) {
        const VQ_DLGITEM& item = t->items[i];
        RECT c = to_pixels(*d, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowExW(item.exStyle, item.className, item.text, item.style | WS_CHILD | WS_VISIBLE,
                                       c.left, c.top, c.right - c.left, c.bottom - c.top, dialog,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (!control) {
            DestroyWindow(dialog);
            SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
            return nullptr;
        }
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(d->font), FALSE);
    }
    update_scroll_range(dialog);
    std::vector<HWND> stops = tab_stops(dialog);
    HWND first = stops.empty() ? nullptr : stops.front();
    LRESULT focus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(dialog))
        return nullptr;
    if (focus && first)
        focus_control(dialog, first);
    return dialog;
}

} // namespace vq::controls

using namespace vq::controls;

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    DialogState* d = dialog_state(dialog);
    if (!d || !rect)
        return FALSE;
    *rect = RECT { rect->left * d->base_x / 4, rect->top * d->base_y / 8, rect->right * d->base_x / 4,
                   rect->bottom * d->base_y / 8 };
    return TRUE;
}
