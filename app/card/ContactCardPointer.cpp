// Stylus input on the card: the tab strip switches pages on touch and while the finger slides
// along it; the picture presses on touch, follows the finger, and opens the editor on release.
#include "card/ContactCardState.h"

#include "common/App.h"
#include "contacts/ContactOps.h"

namespace {

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The page of the tab under the point, or -1 (outside the strip, or on the strip beyond the tabs).
int tab_at(const ContactCardLayout& l, int x, int y)
{
    if (inside(l.detailsTab, x, y))
        return CARD_TAB_DETAILS;
    if (inside(l.callsTab, x, y))
        return CARD_TAB_CALLS;
    return -1;
}

} // namespace

void card_pointer_down(ContactCardState& card, int x, int y)
{
    SetCapture(card.window);
    card.stylusDown = true;
    const ContactCardLayout& l = card.layout;
    if (inside(l.tabStrip, x, y)) {
        if (int tab = tab_at(l, x, y); tab >= 0)
            SelectCardTab(tab);
    } else if (inside(l.photoBox, x, y)) {
        card.photoPressed = true;
        repaint_card(card);
    }
}

void card_pointer_move(ContactCardState& card, int x, int y)
{
    if (!card.stylusDown)
        return;
    const ContactCardLayout& l = card.layout;
    if (inside(l.tabStrip, x, y)) {
        if (int tab = tab_at(l, x, y); tab >= 0 && tab != card.tab)
            SelectCardTab(tab);
    } else if (card.photoPressed) {
        // Once off the picture the press is given up: coming back does not press it again.
        card.photoPressed = inside(l.photoBox, x, y);
        repaint_card(card);
    }
}

void card_pointer_up(ContactCardState& card, int x, int y)
{
    const bool wasPressed = card.photoPressed;
    const bool edit = wasPressed && inside(card.layout.photoBox, x, y);
    // The press ends wherever the finger lifts, so the frame never stays down.
    card.photoPressed = false;
    card.stylusDown = false;
    // The capture goes before the editor opens, or its input would come to the card.
    ReleaseCapture();
    if (wasPressed)
        repaint_card(card);
    if (edit)
        EditContact(CONTACT_CARD_CLASS, APP_TITLE, card.contactId);
}
