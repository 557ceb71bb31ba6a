// What a row of a call looks like wherever calls are listed (the calls tab, the card's calls
// page): the icon of its kind, its day and clock texts, and the fixed four-text look.
#pragma once

#include "calls/CallLog.h"
#include "touchlist/TouchItem.h"

#include <string>
#include <vector>

class LanguageStrings;
class SkinResources;
class TouchList;

constexpr int CALL_TEXT_SIZE = 32; // day, clock and duration texts, with the terminator

// The skin's icon for a call of `kind`, its note variant when `note`; null for Other calls and
// without a skin.
HBITMAP CallKindIcon(const SkinResources* skin, CallKind kind, bool note);
// The day text ("Today", "Yesterday" or dd-MM-yy, seen from the local clock's day) and the local
// clock time of `start`; the day text stays empty without language strings.
void FormatCallDayAndTime(const FILETIME& start, const LanguageStrings* language, WCHAR (&day)[CALL_TEXT_SIZE],
                          WCHAR (&time)[CALL_TEXT_SIZE]);
// Four texts, the icon square at the left stretched over a frame, tag 1, enabled.
void SetCallRowLook(TOUCH_ITEM& row);

// A call's row and the number it shows, whole: what calling it back dials.
struct CallRow {
    TOUCH_ITEM row;
    std::u16string number;
};
// The list's rows replaced by `rows`, in order.
void ReplaceCallRows(TouchList& list, const std::vector<CallRow>& rows);
