// Pointer input on the main form: the tab strip switches tab on touch and while sliding along
// it; a header button arms on press, follows the finger, and acts on release inside.
#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "dialogs/SimEntryDlg.h"
#include "shell/MainForm.h"
#include "shell/MainFormState.h"

namespace {

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The tab cell under the point, or -1.
int tab_at(const MainFormLayout& l, int x, int y)
{
    if (!inside(l.tabStripRect, x, y))
        return -1;
    for (int i = 0; i < TAB_COUNT; ++i)
        if (inside(l.tabRect[i], x, y))
            return i;
    return -1;
}

bool over(const MainFormState& form, int button, int x, int y)
{
    return inside(form.layout.*header_button_rects[button], x, y);
}

void repaint(const MainFormState& form) { InvalidateRect(form.window, nullptr, FALSE); }

void act(MainFormState& form, int button)
{
    switch (button) {
    case BTN_SEARCH:
        ShowContactSearch(!form.searchShown);
        break;
    case BTN_CALLS_FILTER:
        ShowCallsFilter(!form.filterShown);
        break;
    case BTN_NEW_CONTACT:
        repaint(form);
        NewContact(MAIN_FORM_CLASS, APP_TITLE);
        break;
    case BTN_CATEGORIES:
        ShowCategories(!form.categoriesShown);
        break;
    case BTN_NEW_SIM:
        repaint(form);
        edit_sim_entry(form, 0, nullptr, nullptr);
        break;
    }
}

} // namespace

void main_form_pointer_down(MainFormState& form, int x, int y)
{
    SetCapture(form.window);
    form.pointerDown = true;
    if (inside(form.layout.tabStripRect, x, y)) {
        if (int tab = tab_at(form.layout, x, y); tab >= 0)
            SelectTab(tab);
        return;
    }
    for (int b = 0; b < HEADER_BUTTON_COUNT; ++b)
        if (has_header_button(form, static_cast<HeaderButton>(b)) && over(form, b, x, y)) {
            form.armed[b] = true;
            form.pressedButton = b;
            repaint(form);
            return;
        }
}

void main_form_pointer_move(MainFormState& form, int x, int y)
{
    if (!form.pointerDown)
        return;
    if (int tab = tab_at(form.layout, x, y); tab >= 0) {
        PostMessageW(form.window, MSG_SELECT_TAB, 0, tab);
        return;
    }
    // The pressed button, not merely an armed one: a finger that slid off and comes back arms it
    // again.
    if (int b = form.pressedButton; b >= 0) {
        form.armed[b] = over(form, b, x, y);
        repaint(form);
    }
}

void main_form_pointer_up(MainFormState& form, int x, int y)
{
    int chosen = -1;
    for (int b = 0; b < HEADER_BUTTON_COUNT && chosen < 0; ++b)
        if (form.armed[b] && over(form, b, x, y))
            chosen = b;
    // Nothing stays armed (and drawn pressed) after the finger is up.
    bool was_armed = form.pressedButton >= 0;
    for (bool& armed : form.armed)
        armed = false;
    form.pressedButton = -1;
    form.pointerDown = false;
    ReleaseCapture();
    if (chosen >= 0)
        act(form, chosen);
    else if (was_armed)
        repaint(form);
}
