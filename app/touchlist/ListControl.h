// The one template every list control is built from: a child window that owns a TouchList,
// paints it double-buffered, scrolls it by finger with momentum, turns a tap into a notification
// to its parent and obeys the shared commands. What differs between the lists is a ListControlDef.
#pragma once

#include "config/LanguageStrings.h"
#include "touchlist/KineticScroll.h"
#include "touchlist/ListPlace.h"
#include "touchlist/ListStyle.h"

#include <platform/shell.h>

#include <memory>
#include <string>

class AppSettings;
class SkinResources;
struct ListControl;

// What a tap on a row (and CMD_ACTIVATE) does.
enum class TapAction {
    Notify,         // notify the parent, lParam 0
    NotifyOrToggle, // single selection: notify, lParam 0; multi-selection: toggle the check mark
    NotifyIndex,    // notify, lParam = the selected row's index
    Resolve,        // notify with the lParam the control's resolveTap finds, if it finds one
};

constexpr LangKey NO_EMPTY_TEXT = LANG_KEY_COUNT;

// How a control uses the thread's COM apartment.
enum class ComUse {
    None,
    Init,           // set up at creation (a failure means no window), kept at destruction
    InitAndRelease, // set up at creation, released at WM_DESTROY
};

// The per-control differences of the template, one record per list control (ListControls.cpp).
struct ListControlDef {
    LPCWSTR className;
    WORD identifier;   // low word of the notifications
    bool pictureStrip; // a tap at x < 66 only selects
    TapAction tapAction;
    bool flingOverRows; // a drag released over the rows flings (below them it always does)
    ComUse com;
    bool letters;           // WM_CHAR and CMD_JUMP_TO_LETTER jump to a letter
    bool selectionGradient; // the selection-mode background while in multi-selection
    LangKey emptyText;      // shown while the list is empty; NO_EMPTY_TEXT for none
    ListStyleKind style;
    RowKey place;       // what names a row's record, for keeping the user's place across a reload
    bool flashOnAction; // a row whose tap acts elsewhere (a call, a message, a page) flashes
};

enum ListControlIndex {
    LIST_CONTACTS_CTRL,
    LIST_SIM_CTRL,
    LIST_FAVORITES_CTRL,
    LIST_CALLS_CTRL,
    LIST_CATEGORIES_CTRL,
    LIST_CCARD_CARD_CTRL,
    LIST_CCARD_CALLS_CTRL,
    LIST_CONTROL_COUNT
};
extern const ListControlDef LIST_CONTROLS[LIST_CONTROL_COUNT];

// What a control's own module adds to the template; every hook may be null.
struct ListControlHooks {
    HRESULT (*startThread)();                            // COM set-up (ComUse::Init and InitAndRelease)
    void (*endThread)();                                 // COM release (ComUse::InitAndRelease)
    void (*reload)(ListControl& control, LPARAM lParam); // rebuilds the rows (CMD_RELOAD)
    bool (*command)(ListControl& control, WPARAM id, LPARAM lParam, LRESULT& result); // true = handled
    bool (*resolveTap)(ListControl& control, const TOUCH_ITEM& row, LPARAM& lParam);  // TapAction::Resolve
    void (*beforePaint)(ListControl& control); // readies the rows about to be painted (their pictures)
    // What a reload's rows are of (the contacts' category restriction, the calls filter): a reload
    // of other content starts at the top, one of the same keeps the user's place. Null: the same.
    std::u16string (*contentOf)(LPARAM lParam);
};

// The state of one list control (each exists once, at module level in its own module).
struct ListControl {
    ListControl(const ListControlDef& def, const ListControlHooks& hooks)
        : def(def)
        , hooks(hooks)
        , emptyText(def.emptyText)
    {
    }

    LRESULT Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void Stop() { touch.Stop(hwnd); }
    // The control's tap action on the selected row.
    void Activate();
    TouchList* List() const { return list.get(); }

    const ListControlDef& def;
    const ListControlHooks hooks;
    SkinResources* skin = nullptr;
    AppSettings* settings = nullptr;
    LanguageStrings* language = nullptr;
    HCURSOR busyCursor = nullptr;
    HWND hwnd = nullptr;
    SHACTIVATEINFO activateInfo {};
    RECT clientRect {};
    RECT listRect {};
    // Built from the skin at creation; a control created without a skin keeps what it was given.
    TouchListStyle style {};
    std::unique_ptr<TouchList> list;
    // The off-screen bitmap, kept from paint to paint while the client size stays the same: a
    // new one each frame cost about a tenth of a fling frame (allocation, clearing, page faults).
    HBITMAP backBuffer = nullptr;
    KineticScroll touch;
    LangKey emptyText; // the calls list changes it with its filter
    bool threadStarted = false;
    std::u16string reloadedContent; // hooks.contentOf of the last reload
    int flashRow = -1;              // the row shown pressed until IDT_ROW_FLASH, or -1

private:
    void OnCreate();
    void OnSize();
    void OnPaint();
    void OnChar(WCHAR c);
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    void OnPress(POINT at);
    void OnMove(POINT at);
    void OnRelease(POINT at);
    void Notify(LPARAM lParam);
    void Flash(int row);
    void EndFlash();
    LPCWSTR Text(LangKey key) const;
};

// Registers the control's window class, keeping the configuration objects for it.
ATOM RegisterListControl(ListControl& control, WNDPROC proc, SkinResources* skin, AppSettings* settings,
                         LanguageStrings* language, HCURSOR busyCursor);
// Creates the control as a visible child of `parent`; NULL when the window or its thread set-up fails.
HWND CreateListControl(ListControl& control, HWND parent, int show, int x, int y, int width, int height);

// The window procedure of a control whose state is `Control`.
template <ListControl& Control>
LRESULT CALLBACK ListControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return Control.Dispatch(hwnd, msg, wParam, lParam);
}

// The letter at `position` of the search strip's alphabet, as a one-character string; false for a
// position outside it (the position arrives in a message).
bool AlphabetLetter(LPCWSTR alphabet, LPARAM position, WCHAR (&letter)[2]);

// The whole picture of a list control into `dc` (the off-screen bitmap): background, the empty
// text while there are no rows, the rows.
void PaintListControl(HDC dc, const RECT& listRect, const TouchList& list, bool selectionGradient, LPCWSTR emptyText);
