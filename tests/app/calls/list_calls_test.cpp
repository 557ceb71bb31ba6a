// The calls list on a call log and a contact store of the test's own device: rows and icons by
// kind and note, filters and their empty texts, deletes of what is listed, and activation.
#include "app/shell/child_fixture.h"

#include "calls/CallLog.h"
#include "calls/ListCallsCtrl.h"
#include "common/Messages.h"
#include "contacts/ContactOps.h"
#include "phone/call_log.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using vq::phone::Call;
// A call of type 99 is expected to appear under every filter, with neither an icon nor its note
// path in the row.
constexpr std::uint16_t kMissed = vq::phone::k_type_missed, kOutgoing = vq::phone::k_type_outgoing,
                        kIncoming = vq::phone::k_type_incoming, kUnknown = 99;

// Joins the two halves of a FILETIME into one UTC count of 100-nanosecond ticks. In that unit a
// second is 10'000'000, a minute 600'000'000 and a day 864'000'000'000, the steps used by the
// tests below.
std::uint64_t now_ticks()
{
    FILETIME t {};
    GetSystemTimeAsFileTime(&t);
    return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// A test writes calls straight into the log with record, has the list read them with reload, and
// then compares rows taken through the static functions of ListCallsCtrl. Where a command changes
// the log, log_names reads the log itself, because the rows may still show the old state.
class ListCalls : public ChildControlTest {
protected:
    void SetUp() override
    {
        ChildControlTest::SetUp();
        ASSERT_NE(ListCallsCtrl::Register(skin.get(), config.get(), language.get(), nullptr), 0);
        list = ListCallsCtrl::Create(parent, SW_SHOW, 0, 0, 480, 400);
        ASSERT_NE(list, nullptr);
    }

    // Records the calls, the first given the newest.
    std::vector<CEOID> record(std::vector<Call> calls)
    {
        // Creating the log here and not in SetUp lets a test begin on a device that has no call
        // log.
        EXPECT_TRUE(vq::phone::create_call_log().ok());
        std::vector<CEOID> oids;
        std::uint64_t start = now_ticks();
        for (Call& c : calls) {
            // A start of zero means that the caller set none. A preset start is kept, yet the
            // running value steps on regardless, so the third call of a list without presets gets
            // the present time minus two minutes.
            c.start = c.start ? c.start : start;
            c.end = c.start + 10'000'000;
            start -= 600'000'000; // a minute older each
            auto oid = vq::phone::record_call(c);
            EXPECT_TRUE(oid.ok());
            // A failed insert still adds an entry, so oids[i] keeps belonging to the i-th call
            // given.
            oids.push_back(oid.ok() ? oid.value() : 0);
        }
        return oids;
    }
    // A missing name and an empty one are different cases: std::nullopt leaves the field unset and
    // the row reads "(Unknown)", while u"" is stored as a name and shown as empty text.
    static Call call(std::optional<std::uint16_t> type, std::optional<std::u16string> name,
                     std::optional<std::u16string> note = std::nullopt)
    {
        Call c;
        c.type = type;
        c.name = std::move(name);
        c.number = u"555";
        c.note = std::move(note);
        return c;
    }
    // SendMessageW returns after the list has handled the command, so the result is the handler's
    // own answer. The delete tests compare it with 1 for a delete done and 0 for none.
    LRESULT send(WPARAM command, LPARAM lParam = 0) { return SendMessageW(list, WM_COMMAND, command, lParam); }
    // The filter travels in lParam. Pumping afterwards lets messages posted during the reload be
    // handled before a test looks at the rows.
    void reload(int filter)
    {
        send(CMD_RELOAD, filter);
        pump();
    }
    std::vector<std::u16string> names()
    {
        std::vector<std::u16string> out;
        for (int i = 0; i < ListCallsCtrl::GetCount(); ++i)
            out.push_back(ListCallsCtrl::GetItem(i).text);
        return out;
    }
    // Takes the names from the log, newest first and at most 300, whatever the rows show at the
    // time. A call without a name comes out as "-".
    std::vector<std::u16string> log_names()
    {
        std::vector<std::u16string> out;
        auto calls = vq::phone::newest_calls(300);
        EXPECT_TRUE(calls.ok());
        if (calls.ok())
            for (const Call& c : calls.value())
                out.push_back(c.name.value_or(u"-"));
        return out;
    }
    HBITMAP bitmap(SkinBitmap which) const { return skin->Bitmap(which); }

    HWND list = nullptr;
};

TEST_F(ListCalls, RowsCarryIconNoteAndTexts)
{
    // The first call given is the newest, so row i shows the i-th call and oids[i] is its record.
    // The six cover a type with and without a note, an unknown type that does have a note, a
    // missing name and an empty one.
    auto oids = record({ call(kMissed, u"Mia", u"\\My Documents\\m.txt"), call(kIncoming, u"Ian"),
                         call(kOutgoing, u"Ola", u"\\n.txt"), call(kUnknown, u"Odd", u"\\o.txt"),
                         call(kIncoming, std::nullopt), call(kMissed, u"") });
    reload(CALLS_ALL);
    ASSERT_EQ(ListCallsCtrl::GetCount(), 6);
    struct Row {
        std::u16string text;
        HBITMAP image;
        std::u16string path;
        int userFlag;
    } expected[] = {
        { u"Mia", bitmap(SkinBitmap::List_MissedCall_Note), u"\\My Documents\\m.txt", 1 },
        { u"Ian", bitmap(SkinBitmap::List_IncomingCall), u"", 0 },
        { u"Ola", bitmap(SkinBitmap::List_OutgoingCall_Note), u"\\n.txt", 1 },
        { u"Odd", nullptr, u"", 0 }, // Other: no icon and no note
        { u"(Unknown)", bitmap(SkinBitmap::List_IncomingCall), u"", 0 },
        { u"", bitmap(SkinBitmap::List_MissedCall), u"", 0 }, // a present, empty name stays empty
    };
    for (int i = 0; i < 6; ++i) {
        TOUCH_ITEM row = ListCallsCtrl::GetItem(i);
        EXPECT_EQ(std::u16string(row.text), expected[i].text) << i;
        EXPECT_EQ(row.image, expected[i].image) << i;
        EXPECT_EQ(std::u16string(row.path), expected[i].path) << i;
        EXPECT_EQ(row.userFlag, expected[i].userFlag) << i;
        EXPECT_EQ(row.id, -1);
        // The row carries the call's record id in auxId, as a signed 32-bit value, and leaves id
        // at -1.
        EXPECT_EQ(row.auxId, static_cast<std::int32_t>(oids[i]));
        EXPECT_EQ(std::u16string(row.subText), u"555");
        EXPECT_EQ(row.layout, LAYOUT_FOUR_TEXTS);
        EXPECT_EQ(std::u16string(row.rightText), u"Today") << i;
        // The time of day depends on when the test runs, so it need only be non-empty.
        EXPECT_NE(row.subRightText[0], 0) << i;
    }
    // Without these two checks, bitmaps that failed to load or shared one handle would make the
    // image comparisons above pass without proving anything.
    EXPECT_NE(bitmap(SkinBitmap::List_MissedCall), nullptr);
    EXPECT_NE(bitmap(SkinBitmap::List_MissedCall), bitmap(SkinBitmap::List_MissedCall_Note));
    EXPECT_EQ(ListCallsCtrl::GetSelectedItem().auxId, static_cast<std::int32_t>(oids[0])) << "newest selected";
}

// The local date of a time stamp as dd-MM-yy.
std::u16string local_date(std::uint64_t ticks)
{
    // The conversion to DWORD keeps the low 32 bits, and the shift moves the high 32 bits down:
    // the reverse of now_ticks.
    FILETIME utc { DWORD(ticks), DWORD(ticks >> 32) }, local {};
    SYSTEMTIME t {};
    EXPECT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    EXPECT_TRUE(FileTimeToSystemTime(&local, &t));
    char text[16];
    // Three two-digit fields and two dashes make exactly 8 characters, which is the length copied
    // in the return. 5 March 2024 gives "05-03-24".
    std::snprintf(text, sizeof text, "%02u-%02u-%02u", unsigned(t.wDay), unsigned(t.wMonth), unsigned(t.wYear % 100));
    return std::u16string(text, text + 8);
}

TEST_F(ListCalls, DayTextsByCalendarDay)
{
    constexpr std::uint64_t kDay = 864'000'000'000;
    std::uint64_t now = now_ticks();
    struct Case {
        std::uint64_t start;
        std::u16string day;
    } cases[] = {
        { now, u"Today" },
        { now - kDay, u"Yesterday" },
        { now - 2 * kDay, local_date(now - 2 * kDay) },
        { now + 3 * kDay, local_date(now + 3 * kDay) }, // a later day is a date too
    };
    std::vector<Call> calls;
    for (const Case& c : cases) {
        calls.push_back(call(kMissed, u"x"));
        // The preset start takes precedence over the one that record would assign, so the calls
        // need not be given newest first.
        calls.back().start = c.start;
    }
    record(calls);
    reload(CALLS_ALL);
    ASSERT_EQ(ListCallsCtrl::GetCount(), 4);
    // The log lists the newest first: the future call, then today's, yesterday's, the oldest.
    const int order[] = { 1, 2, 3, 0 };
    // The i-th case is looked up in row order[i]. Today's call is case 0 but stands in row 1,
    // because the call three days ahead is newer and takes row 0.
    for (int i = 0; i < 4; ++i) {
        TOUCH_ITEM row = ListCallsCtrl::GetItem(order[i]);
        EXPECT_EQ(std::u16string(row.rightText), cases[i].day) << i;
        EXPECT_NE(row.subRightText[0], 0) << i;
    }
}

TEST_F(ListCalls, FiltersKeepTheirKindAndOtherCalls)
{
    record({ call(kMissed, u"M"), call(kOutgoing, u"O"), call(kUnknown, u"X"), call(kIncoming, u"I") });
    struct Case {
        int filter;
        std::vector<std::u16string> names;
    } cases[] = {
        { CALLS_ALL, { u"M", u"O", u"X", u"I" } },
        { CALLS_MISSED, { u"M", u"X" } },
        { CALLS_OUTGOING, { u"O", u"X" } },
        { CALLS_INCOMING, { u"X", u"I" } },
    };
    for (const Case& c : cases) {
        reload(c.filter);
        EXPECT_EQ(names(), c.names) << c.filter;
    }
    // Under the missed filter the rows are M and X, so row 1 is the unknown call.
    reload(CALLS_MISSED);
    EXPECT_EQ(ListCallsCtrl::GetItem(1).image, nullptr) << "the unknown type code has no icon";
}

// A log of 340 calls: 30 missed (and an odd type code among them), older than 310 incoming.
void record_missed_behind_incoming()
{
    // A failing ASSERT leaves the function it stands in, which for that reason must return void.
    ASSERT_TRUE(vq::phone::create_call_log().ok());
    std::vector<Call> calls;
    std::uint64_t start = now_ticks();
    for (int i = 0; i < 340; ++i) {
        Call c;
        c.start = start - std::uint64_t(i) * 600'000'000;
        c.end = c.start;
        // The index is the call's age in minutes: 0 to 309 are incoming, 310 to 339 missed, except
        // 320, which has the unknown type but still a "missed" name. The digit is the index modulo
        // 10, so 310 and 320 are both "missed 0" and 339 is "missed 9".
        c.type = i < 310 ? kIncoming : i == 320 ? kUnknown : kMissed;
        c.name = (i < 310 ? u"in " : u"missed ") + std::u16string(1, char16_t(u'0' + i % 10));
        c.number = u"555";
        calls.push_back(c);
    }
    ASSERT_TRUE(vq::phone::record_calls(calls).ok());
}

// A filter lists the newest 300 calls of its kind in the whole log, not those among the log's
// newest 300.
TEST_F(ListCalls, AFilterListsTheNewestCallsOfItsKindInTheWholeLog)
{
    record_missed_behind_incoming();
    // Missed gives 30 rows, 29 missed calls and the unknown one, though all lie beyond the log's
    // newest 300. Incoming stops at 300 rows, with index 299 as the last, "in 9". Outgoing matches
    // no call by kind and so lists the unknown one alone, "missed 0".
    struct Case {
        int filter;
        int rows;
        std::u16string first, last;
    } cases[] = {
        { CALLS_MISSED, 30, u"missed 0", u"missed 9" },
        { CALLS_INCOMING, 300, u"in 0", u"in 9" }, // the Other call is older than the 300th
        { CALLS_OUTGOING, 1, u"missed 0", u"missed 0" },
        { CALLS_ALL, 300, u"in 0", u"in 9" },
    };
    for (const Case& c : cases) {
        reload(c.filter);
        ASSERT_EQ(ListCallsCtrl::GetCount(), c.rows) << c.filter;
        EXPECT_EQ(std::u16string(ListCallsCtrl::GetItem(0).text), c.first) << c.filter;
        EXPECT_EQ(std::u16string(ListCallsCtrl::GetItem(c.rows - 1).text), c.last) << c.filter;
    }
}

// Delete All deletes every call of the filter's kind in the log, listed or not.
TEST_F(ListCalls, DeleteAllRemovesEveryCallOfTheFilter)
{
    // The incoming filter covers 311 calls, the 310 incoming and the unknown one, but lists 300.
    // That 29 of the 340 are left shows that the delete goes by the log and not by the rows.
    record_missed_behind_incoming();
    reload(CALLS_INCOMING);
    EXPECT_EQ(send(CMD_DELETE_ALL), 1);
    EXPECT_EQ(ListCallsCtrl::GetCount(), 300) << "a delete leaves the rows to the next reload";
    std::vector<std::u16string> left = log_names();
    ASSERT_EQ(left.size(), 29u) << "the 310 incoming calls and the Other one are gone";
    for (const std::u16string& name : left)
        EXPECT_EQ(name.rfind(u"missed ", 0), 0u);
}

// The reload selects the newest call, A. After the delete the stale row for A is still selected,
// so a second delete finds no record, answers 0 and leaves B alone. The next reload then brings
// the rows in line with the log.
TEST_F(ListCalls, DeleteSelectedRemovesTheNewestAfterAReload)
{
    record({ call(kMissed, u"A"), call(kMissed, u"B") });
    reload(CALLS_ALL);
    EXPECT_EQ(send(CMD_DELETE_SELECTED), 1);
    EXPECT_EQ(log_names(), (std::vector<std::u16string> { u"B" }));
    EXPECT_EQ(send(CMD_DELETE_SELECTED), 0) << "already gone";
    reload(CALLS_ALL);
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"B" }));
}

TEST_F(ListCalls, WithoutLogTheRowsStayAndEmptyDeletesFail)
{
    reload(CALLS_ALL); // no log at all
    EXPECT_EQ(ListCallsCtrl::GetCount(), 0);
    EXPECT_EQ(send(CMD_DELETE_SELECTED), 0);
    EXPECT_EQ(send(CMD_DELETE_ALL), 0);

    record({ call(kMissed, u"A") });
    reload(CALLS_ALL);
    ASSERT_EQ(ListCallsCtrl::GetCount(), 1);
    // Takes the log away from under a filled list. The directory is put back empty, and the reload
    // that finds no log must keep row A instead of clearing it.
    std::filesystem::remove_all(m_dir.file("device"));
    std::filesystem::create_directories(m_dir.file("device"));
    reload(CALLS_ALL);
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"A" }));
}

// A call row opens the card of the contact filed under its name, else, where its name is no
// contact's, of the contact with its number.
TEST_F(ListCalls, ActivationOpensTheContactOfTheCallersNameOrNumber)
{
    ASSERT_EQ(SaveNewContact(u"Anna", u"123"), S_OK);
    ASSERT_EQ(SaveNewContact(u"Bo", u"456"), S_OK);
    long anna = NO_CONTACT, bo = NO_CONTACT;
    ASSERT_EQ(FindContactId(nullptr, nullptr, u"Anna", &anna), S_OK);
    ASSERT_EQ(FindContactId(nullptr, nullptr, u"Bo", &bo), S_OK);
    auto of = [](std::optional<std::u16string> name, std::u16string number) {
        Call c = call(kIncoming, std::move(name));
        c.number = std::move(number);
        return c;
    };
    // No contact has 555, so the rows with that number can match by name alone. Row 4 has a name
    // no contact bears and is found by Anna's number; row 5 has Anna's name with Bo's number and
    // must open Anna.
    record({ of(u"Anna", u"555"), of(u"Stranger", u"555"), of(std::nullopt, u"555"), of(std::nullopt, u"456"),
             of(u"Stranger", u"123"), of(u"Anna", u"456") });
    reload(CALLS_ALL);
    auto opens = [](long id) {
        return std::vector<Command> { { MAKEWPARAM(ID_LIST_CALLS, NC_ITEM_ACTIVATED), static_cast<LPARAM>(id) } };
    };
    struct Case {
        int row;
        std::vector<Command> told;
    } cases[] = {
        { 0, opens(anna) }, { 1, {} },          { 2, {} },          // "(Unknown)" of a number no contact has
        { 3, opens(bo) },   { 4, opens(anna) }, { 5, opens(anna) }, // the name decides
    };
    for (const Case& c : cases) {
        commands.clear();
        // Six steps up reach the top from whichever of the six rows the previous case left
        // selected, as the selection stops there. The steps down then count from row 0.
        for (int i = 0; i < 6; ++i)
            send(CMD_SELECT_PREV);
        for (int i = 0; i < c.row; ++i)
            send(CMD_SELECT_NEXT);
        send(CMD_ACTIVATE);
        pump();
        EXPECT_EQ(commands, c.told) << c.row;
    }
}

TEST_F(ListCalls, EmptyTextFollowsTheFilter)
{
    // The background changes only from top to bottom: a pixel unlike its row's first is text.
    auto text_picture = [&](int filter) {
        // No calls are recorded in this test, so the reload leaves the list empty and its text for
        // the filter is drawn. UpdateWindow has the pending paint done before pixels are read.
        reload(filter);
        UpdateWindow(list);
        std::vector<std::uint32_t> text;
        for (int y = 40; y < 120; ++y)
            for (int x = 0; x < 480; ++x)
                if (pixel(x, y) != pixel(0, y))
                    text.push_back(std::uint32_t(y * 480 + x));
        // The result holds positions and not colours: a text pixel at x 10, y 40 is stored as 40 *
        // 480 + 10 = 19210. Two pictures are thus equal exactly when the same pixels are covered
        // by text.
        return text;
    };
    std::vector<std::vector<std::uint32_t>> pictures;
    for (int filter : { CALLS_ALL, CALLS_MISSED, CALLS_OUTGOING, CALLS_INCOMING }) {
        pictures.push_back(text_picture(filter));
        EXPECT_FALSE(pictures.back().empty()) << filter;
    }
    for (std::size_t a = 0; a < pictures.size(); ++a)
        for (std::size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << a << " " << b;
    // This also shows that the scan reports nothing for the bare background, so the non-empty
    // pictures above really come from text.
    EXPECT_TRUE(text_picture(7).empty()) << "an unknown filter shows no text";
}

} // namespace
