// How the seven list controls differ, as one table of the template's parameters.
#include "shell/Messages.h"
#include "touchlist/ListControl.h"

// The categories list flings after a drag released over its rows like every other list: a drag
// that flings or not depending on where the finger happens to lift cannot be learnt by a user.
const ListControlDef LIST_CONTROLS[LIST_CONTROL_COUNT] = {
    // class                  identifier             strip  tap action                  fling  COM                      letters selGrad empty text                              style                      place kept by
    { u"ListContactsCtrl",   ID_LIST_CONTACTS,      true,  TapAction::NotifyOrToggle, true,  ComUse::InitAndRelease, true,  true,  lng_list_nocontactstodisplay,    ListStyleKind::CheckBoxes, RowKey::Id },
    { u"ListSimCtrl",        ID_LIST_SIM,           true,  TapAction::NotifyOrToggle, true,  ComUse::Init,           true,  true,  lng_list_nosimcontactstodisplay, ListStyleKind::CheckBoxes, RowKey::Id },
    { u"ListFavoritesCtrl",  ID_LIST_FAVORITES,     true,  TapAction::Notify,         true,  ComUse::None,           false, false, lng_list_nofavoritestodisplay,   ListStyleKind::Plain,      RowKey::Id },
    { u"ListCallsCtrl",      ID_LIST_CALLS,         true,  TapAction::Resolve,        true,  ComUse::None,           false, false, lng_list_nocallstodisplay,       ListStyleKind::Plain,      RowKey::AuxId },
    { u"ListCategoriesCtrl", ID_LIST_CATEGORIES,    false, TapAction::NotifyIndex,    true,  ComUse::InitAndRelease, false, false, NO_EMPTY_TEXT,                   ListStyleKind::CheckMarks, RowKey::None },
    { u"ListCCardCardCtrl",  ID_LIST_CCARD_DETAILS, true,  TapAction::Notify,         true,  ComUse::None,           false, false, lng_list_nocarddetailstodisplay, ListStyleKind::Plain,      RowKey::None },
    { u"ListCCardCallsCtrl", ID_LIST_CCARD_CALLS,   true,  TapAction::Notify,         true,  ComUse::None,           false, false, lng_list_nocardcallstodisplay,   ListStyleKind::Plain,      RowKey::None },
};
