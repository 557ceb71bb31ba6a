// The parts every call row shares.
#include "calls/CallRows.h"

#include "MUtils/TimeText.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "touchlist/TouchList.h"

namespace {

// Builds the parts of a call's list row from its kind, note flag and start time, so that lists
// which share these functions show calls alike: the icon comes from a table searched by kind, the
// texts go into the caller's buffers.
struct KindIcons {
    CallKind kind;
    SkinBitmap plain;
    SkinBitmap withNote;
};
constexpr KindIcons kIcons[] = {
    { CallKind::Missed, SkinBitmap::List_MissedCall, SkinBitmap::List_MissedCall_Note },
    { CallKind::Incoming, SkinBitmap::List_IncomingCall, SkinBitmap::List_IncomingCall_Note },
    { CallKind::Outgoing, SkinBitmap::List_OutgoingCall, SkinBitmap::List_OutgoingCall_Note },
};

} // namespace

HBITMAP CallKindIcon(const SkinResources* skin, CallKind kind, bool note)
{
    if (!skin)
        return nullptr;
    for (const KindIcons& k : kIcons)
        if (k.kind == kind)
            return skin->Bitmap(note ? k.withNote : k.plain);
    return nullptr; // Other calls have no icon
}

void FormatCallDayAndTime(const FILETIME& start, const LanguageStrings* language, WCHAR (&day)[CALL_TEXT_SIZE],
                          WCHAR (&time)[CALL_TEXT_SIZE])
{
    int dayNumber = GetLocalDayAndTime(start, time, CALL_TEXT_SIZE);
    day[0] = 0;
    if (language)
        FormatDayLabel(dayNumber, day, CALL_TEXT_SIZE, language->Get(lng_list_calls_today),
                       language->Get(lng_list_calls_yesterday));
}

void SetCallRowLook(TOUCH_ITEM& row)
{
    row.layout = LAYOUT_FOUR_TEXTS;
    row.imagePosition = 1;
    row.imageKind = 1;
    row.tag = 1;
    row.imageFrame = 1;
    row.checked = 0;
    row.enabled = 1;
}

void ReplaceCallRows(TouchList& list, const std::vector<CallRow>& rows)
{
    list.Clear();
    for (const CallRow& call : rows)
        list.AddItem(call.row, call.number);
}
