// Where the program's parts stand on the headless screen, in screen pixels (the status bar
// included): read from the platform's bars and the program's own layouts, laid out left to
// right, so that a test names what it touches or looks at and repeats no number of a layout.
#pragma once

#include "MUtils/Mirror.h"
#include "calls/CallsFilterCtrl.h"
#include "card/ContactCardForm.h"
#include "card/ContactCardState.h"
#include "contacts/ContactSearchCtrl.h"
#include "display/display.h"
#include "popups/MenuCtrl.h"
#include "popups/MsgBoxCtrl.h"
#include "shell/MainFormState.h"
#include "shell/Tabs.h"
#include "shell/bars.h"
#include "touchlist/ListStyle.h"

#include <platform/win.h>

namespace vq::test {

inline const RECT kScreen { 0, 0, vq::display::Options {}.width, vq::display::Options {}.height };
constexpr int kStatusBar = vq::shell::k_bar_height;  // the platform's bar above the program's windows
constexpr int kSoftKeyBar = vq::shell::k_bar_height; // the soft-key bar below them
// The client area of the program's windows with soft keys (the main form, the card, the menus and
// message boxes): the screen between the two bars, here in its own coordinates.
inline const RECT kClient { 0, 0, kScreen.right, kScreen.bottom - kStatusBar - kSoftKeyBar };

// A place in a window's client area, on the screen.
constexpr RECT on_screen(const RECT& r) { return RECT { r.left, r.top + kStatusBar, r.right, r.bottom + kStatusBar }; }
constexpr POINT middle_of(const RECT& r) { return POINT { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }; }

// Everything below the status bar (whose clock runs on real time).
inline const RECT kBelowStatusBar { 0, kStatusBar, kScreen.right, kScreen.bottom };

// The main form.
inline const MainFormLayout kMainForm = compute_layout(kClient);
inline const RECT kHeaderArea = on_screen(kMainForm.headerRect);
inline RECT header_button_place(HeaderButton button) { return on_screen(kMainForm.*header_button_rects[button]); }
inline RECT tab_cell(int tab) { return on_screen(TabCellRect(kClient, tab, false)); }

// The lists' rows, and the column of their scroll thumb at the right (its track with a margin on
// either side), which shows only when more rows than fit.
inline const TouchListStyle kListGeometry = ListGeometry();
inline const int kRowHeight = kListGeometry.rowHeight;
inline const int kThumbColumnWidth = kListGeometry.scrollBarWidth + 2 * kListGeometry.scrollBarMargin;
inline const RECT kMainList = on_screen(kMainForm.listRect);
inline const int kVisibleRows = (kMainList.bottom - kMainList.top) / kRowHeight;
// The main form's list area without the thumb's column, which follows the row count.
inline const RECT kListArea { kMainList.left, kMainList.top, kMainList.right - kThumbColumnWidth, kMainList.bottom };
inline const RECT kThumbColumn { kListArea.right, kMainList.top, kMainList.right, kMainList.bottom };
// Where the thumb itself runs.
inline const RECT kThumbTrack { kMainList.right - kListGeometry.scrollBarMargin - kListGeometry.scrollBarWidth,
                                kMainList.top, kMainList.right - kListGeometry.scrollBarMargin, kMainList.bottom };
// Row `k` of the view of a list whose rows start at `top`, the whole row and the row without the
// thumb's column.
inline RECT row_at(const RECT& list, int k)
{
    return RECT { list.left, list.top + kRowHeight * k, list.right, list.top + kRowHeight * (k + 1) };
}
inline RECT list_row_place(int k) { return row_at(kMainList, k); }
inline RECT row_band(int k) { return row_at(kListArea, k); }
// The picture square at the start of a row, inside its cell margin.
inline RECT row_picture(const RECT& row)
{
    const int m = kListGeometry.cellMargin;
    return RECT { row.left + m, row.top + m, row.left + kRowHeight - m, row.bottom - m };
}

// The popups over the main form's list: the letter panel (a grid of cells) and the calls filter
// (a button per filter, in the order of CallFilter).
inline RECT letter_cell(int index)
{
    const RECT panel = on_screen(kMainForm.searchRect);
    const int width = (panel.right - panel.left) / ContactSearch::kColumns;
    const int height = (panel.bottom - panel.top) / ContactSearch::kRows;
    const int column = index % ContactSearch::kColumns, row = index / ContactSearch::kColumns;
    return RECT { panel.left + width * column, panel.top + height * row, panel.left + width * (column + 1),
                  panel.top + height * (row + 1) };
}
inline RECT filter_button_place(int filter)
{
    const RECT strip = on_screen(kMainForm.filterRect);
    return RECT { strip.left + CallsFilterCtrl::kButtonWidth * filter, strip.top,
                  strip.left + CallsFilterCtrl::kButtonWidth * (filter + 1), strip.bottom };
}

// The contact card.
inline const ContactCardLayout kCard = compute_card_layout(kClient);
inline const RECT kCardHeader = on_screen(kCard.header);
inline const RECT kCardPhoto = on_screen(kCard.photo);
inline const RECT kCardPhotoBox = on_screen(kCard.photoBox);
inline const RECT kCardPageArea = on_screen(kCard.pageArea);
// The page without its thumb's column.
inline const RECT kCardPage { kCardPageArea.left, kCardPageArea.top, kCardPageArea.right - kThumbColumnWidth,
                              kCardPageArea.bottom };
inline RECT card_row_place(int k) { return row_at(kCardPageArea, k); }
inline RECT card_row_band(int k) { return row_at(kCardPage, k); }
inline RECT card_tab_cell(int tab) { return on_screen(tab == CARD_TAB_CALLS ? kCard.callsTab : kCard.detailsTab); }

// Row `index` of a popup menu of `entries` entries, which shows the first that fit above the soft keys.
inline RECT menu_row_place(int entries, int index)
{
    const vq::popups::MenuLayout menu = vq::popups::menu_layout(kClient, entries);
    return on_screen(RECT { menu.list.left, menu.list.top + kRowHeight * index, menu.list.right,
                            menu.list.top + kRowHeight * (index + 1) });
}
// How many of a menu's `entries` show at once; the rest are reached by scrolling.
inline int menu_rows_shown(int entries) { return vq::popups::menu_layout(kClient, entries).rows; }

// Button `which` of the program's message box with `buttons` (0 OK, 1 OK and Cancel, 2 Yes and No).
inline RECT box_button_place(int buttons, int which)
{
    return on_screen(vq::popups::msgbox_layout(kClient, buttons, 0).button[which]);
}

// The soft-key bar's keys: halves of the bar, or with the input-panel button between them.
inline RECT soft_key_place(bool left, bool with_panel_button)
{
    const RECT bar { 0, kScreen.bottom - kSoftKeyBar, kScreen.right, kScreen.bottom };
    const int middle = (bar.left + bar.right) / 2, half = with_panel_button ? vq::shell::k_sip_width / 2 : 0;
    return left ? RECT { bar.left, bar.top, middle - half, bar.bottom }
                : RECT { middle + half, bar.top, bar.right, bar.bottom };
}
inline RECT panel_button_place()
{
    const int middle = kScreen.right / 2;
    return RECT { middle - vq::shell::k_sip_width / 2, kScreen.bottom - kSoftKeyBar,
                  middle + vq::shell::k_sip_width / 2, kScreen.bottom };
}

// Where `place` stands when a language written right to left mirrors the screen.
inline RECT mirrored(const RECT& place) { return MirroredRect(place, kScreen); }

} // namespace vq::test
