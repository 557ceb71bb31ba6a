// How the list controls differ, as one table of the template's parameters.
#include "common/Messages.h"
#include "touchlist/ListControl.h"

// A row flashes when its tap acts outside the list: the calls list's (its contact's card; a call
// of nobody known opens nothing and does not flash), the card's rows (a call, a message, a page,
// the editor).
// The categories list flings after a drag released over its rows like every other list: a drag
// that flings or not depending on where the finger happens to lift cannot be learnt by a user.
// clang-format off
const ListControlDef LIST_CONTROLS[LIST_CONTROL_COUNT] = {
    // class                  identifier             strip  tap action                  fling  COM                      letters selGrad empty text                              style                      place kept by  flash
    { u"ListContactsCtrl",   ID_LIST_CONTACTS,      true,  TapAction::NotifyOrToggle, true,  ComUse::InitAndRelease, true,  true,  lng_list_nocontactstodisplay,    ListStyleKind::CheckBoxes, RowKey::Id,      false },
    { u"ListSimCtrl",        ID_LIST_SIM,           true,  TapAction::NotifyOrToggle, true,  ComUse::Init,           true,  true,  lng_list_nosimcontactstodisplay, ListStyleKind::CheckBoxes, RowKey::Id,      false },
    { u"ListFavoritesCtrl",  ID_LIST_FAVORITES,     true,  TapAction::Notify,         true,  ComUse::None,           false, false, lng_list_nofavoritestodisplay,   ListStyleKind::Plain,      RowKey::Id,      false },
    { u"ListCallsCtrl",      ID_LIST_CALLS,         true,  TapAction::Resolve,        true,  ComUse::None,           false, false, lng_list_nocallstodisplay,       ListStyleKind::Plain,      RowKey::AuxId,   true },
    { u"ListCategoriesCtrl", ID_LIST_CATEGORIES,    false, TapAction::NotifyIndex,    true,  ComUse::InitAndRelease, false, false, NO_EMPTY_TEXT,                   ListStyleKind::CheckMarks, RowKey::None,    false },
    { u"ListCCardCardCtrl",  ID_LIST_CCARD_DETAILS, true,  TapAction::Notify,         true,  ComUse::None,           false, false, lng_list_nocarddetailstodisplay, ListStyleKind::Plain,      RowKey::None,    true },
    { u"ListCCardCallsCtrl", ID_LIST_CCARD_CALLS,   true,  TapAction::Notify,         true,  ComUse::None,           false, false, lng_list_nocardcallstodisplay,   ListStyleKind::Plain,      RowKey::None,    true },
};
// clang-format on
