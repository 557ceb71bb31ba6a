// The card's calls list on a call log of the test's own device: which calls belong to the
// contact, their order, icons and texts, the durations, the 300 newest records, and a log that
// cannot be read.
#include "card_fixture.h"

#include "card/ContactCardForm.h"
#include "card/ListCCardCallsCtrl.h"
#include "common/Messages.h"
#include "locale/settings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using vq::phone::k_type_incoming;
using vq::phone::k_type_missed;
using vq::phone::k_type_outgoing;

// One tick is 100 nanoseconds, so 10,000 of them make a millisecond; call times are counted back
// from now_ticks() in this unit or in kSecond.
constexpr std::uint64_t kMillisecond = 10'000;

// Each test writes calls with record(), then load_for() makes a contact the card's own and has the
// page reload, and the rows are read back through the control's static GetCount and GetItem. The
// page is never told whose calls to show: it takes the contact from the card, so the contact must
// be loaded before the reload.
class CallsPage : public CardTest {
protected:
    void SetUp() override
    {
        // The base comes first, as the skin, configuration and language handed to Register are its
        // members; Register in turn must precede Create, which needs the window class.
        CardTest::SetUp();
        ASSERT_NE(ListCCardCallsCtrl::Register(skin.get(), config.get(), language.get(), nullptr), 0);
        list = ListCCardCallsCtrl::Create(parent, SW_SHOW, 0, 100, 480, 356);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        // The window goes while the skin, configuration and language whose raw pointers Register
        // received still exist.
        DestroyWindow(list);
        CardTest::TearDown();
    }

    // The page of the contact filed as `fileAs`, loaded as the card loads it.
    void load_for(const std::u16string& fileAs)
    {
        // Adds a new contact on each call, so one test can switch between contacts. A failed
        // ASSERT here leaves only this helper, not the test that called it.
        Person p;
        p.fileAs = fileAs;
        ASSERT_EQ(LoadCardContact(add(p)), S_OK);
        ASSERT_EQ(std::u16string(GetCardName()), fileAs);
        reload();
    }
    void reload()
    {
        // SendMessageW returns once the page has handled the reload; pump() then delivers whatever
        // was posted meanwhile.
        SendMessageW(list, WM_COMMAND, CMD_RELOAD, 0);
        pump();
    }
    std::vector<std::u16string> numbers()
    {
        // The tests give each call a telling text in place of a number, so this one column shows
        // both which calls were taken and in what order.
        std::vector<std::u16string> out;
        for (int i = 0; i < ListCCardCallsCtrl::GetCount(); ++i)
            out.push_back(ListCCardCallsCtrl::GetItem(i).subText);
        return out;
    }
    HBITMAP icon(SkinBitmap which) const { return skin->Bitmap(which); }

    HWND list = nullptr;
};

} // namespace

TEST_F(CallsPage, OnlyCallsStoredUnderExactlyTheContactsNameNewestFirst)
{
    const std::uint64_t now = now_ticks();
    // The calls are recorded oldest first, so the expected order cannot come from the order of
    // recording. Of the seven only two carry the name unit for unit.
    record({
        call(k_type_incoming, u"Anna Berg", now - 50 * kSecond, 1, u"older"),
        call(k_type_missed, u"anna berg", now - 40 * kSecond, 1, u"other case"),
        call(k_type_outgoing, u"Berg Anna", now - 30 * kSecond, 1, u"other order"),
        call(k_type_outgoing, u"Anna Berg ", now - 25 * kSecond, 1, u"trailing blank"),
        call(k_type_outgoing, std::nullopt, now - 20 * kSecond, 1, u"no name"),
        call(k_type_outgoing, u"Anna Berg", now - 10 * kSecond, 1, u"newest"),
        call(k_type_missed, u"Anna Bergström", now - 5 * kSecond, 1, u"longer name"),
    });
    load_for(u"Anna Berg");
    EXPECT_EQ(numbers(), (std::vector<std::u16string> { u"newest", u"older" }));
    // The reverse check: a contact differing only in case gets the one call the first contact did
    // not, and the first contact's two rows are gone.
    load_for(u"anna berg");
    EXPECT_EQ(numbers(), (std::vector<std::u16string> { u"other case" }));
}

// Where a call's name is no contact's (the contact renamed since, or no name at all), the call is
// the contact's when it is of one of its numbers, however the number is written (in Germany here);
// a call stored under another contact's name is that contact's, whatever its number.
TEST_F(CallsPage, CallsOfTheContactsNumbersUnderNoContactsNameAreItsToo)
{
    vq::locale::set_device_locale("de_DE");
    Person lars;
    lars.fileAs = u"Lund, Lars";
    lars.home = u"040 1234567";
    add(lars);
    const std::uint64_t now = now_ticks();
    record({
        call(k_type_incoming, u"Anna Berg", now - 60 * kSecond, 1, u"0170 5550101"),     // her old name
        call(k_type_missed, std::nullopt, now - 50 * kSecond, 1, u"+491705550101"),      // no name
        call(k_type_outgoing, u"Lund, Lars", now - 40 * kSecond, 1, u"+49 170 5550101"), // another's
        call(k_type_outgoing, std::nullopt, now - 30 * kSecond, 1, u"0170 5550102"),     // another number
        call(k_type_missed, std::nullopt, now - 20 * kSecond, 1, u"0101"),               // a short code
        call(k_type_incoming, u"Berg-Lund, Anna", now - 10 * kSecond, 1, u"555 0199"),   // her name now
    });
    Person anna;
    anna.fileAs = u"Berg-Lund, Anna";
    anna.mobile = u"+49 170 5550101";
    ASSERT_EQ(LoadCardContact(add(anna)), S_OK);
    reload();
    EXPECT_EQ(numbers(), (std::vector<std::u16string> { u"555 0199", u"+491705550101", u"0170 5550101" }));
    vq::locale::set_device_locale("");
}

TEST_F(CallsPage, RowsCarryKindIconDayTimeNumberAndDuration)
{
    // Milliseconds apart, so that all of them are today's calls.
    const std::uint64_t now = now_ticks();
    // A missed call with a note attached, to show that the note does not change its icon.
    vq::phone::Call noted = call(k_type_missed, u"Ola", now - 3 * kMillisecond, 0);
    noted.note = u"\\My Documents\\note.pwi";
    // 99 is none of the three kinds used here, and 75 seconds gives "1m 15s".
    vq::phone::Call other = call(99, u"Ola", now - 4 * kMillisecond, 75);
    // 3601 seconds gives "1h 0m 1s": once there are hours, zero minutes are still written. Without
    // a number the row's number text is empty.
    vq::phone::Call no_number = call(k_type_incoming, u"Ola", now - 5 * kMillisecond, 3600 + 1);
    no_number.number.reset();
    // The calls lie 1 to 5 ms back, so row i is the call i + 1 ms old. Exactly 60 seconds still
    // reads "60s", not "1m 0s"; minutes appear only above that.
    record({ call(k_type_outgoing, u"Ola", now - 1 * kMillisecond, 2 * 3600 + 3 * 60 + 4),
             call(k_type_incoming, u"Ola", now - 2 * kMillisecond, 60), noted, other, no_number });
    load_for(u"Ola");
    struct Expected {
        HBITMAP icon;
        std::u16string number;
        std::u16string duration;
    } expected[] = {
        { icon(SkinBitmap::List_OutgoingCall), u"555 0100", u"2h 3m 4s" },
        { icon(SkinBitmap::List_IncomingCall), u"555 0100", u"60s" },
        { icon(SkinBitmap::List_MissedCall), u"555 0100", u"0s" }, // never the note variant
        { nullptr, u"555 0100", u"1m 15s" },                       // a kind of its own: no icon
        { icon(SkinBitmap::List_IncomingCall), u"", u"1h 0m 1s" },
    };
    ASSERT_EQ(ListCCardCallsCtrl::GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        TOUCH_ITEM row = ListCCardCallsCtrl::GetItem(i);
        EXPECT_EQ(row.image, expected[i].icon) << i;
        EXPECT_EQ(std::u16string(row.subText), expected[i].number) << i;
        EXPECT_EQ(std::u16string(row.subRightText), expected[i].duration) << i;
        EXPECT_EQ(std::u16string(row.text), u"Today") << i;
        // The text depends on the clock when the test runs, so it is only required not to be
        // empty.
        EXPECT_NE(row.rightText[0], 0) << "the time of day, " << i;
        EXPECT_EQ(row.id, -1);
        EXPECT_EQ(row.auxId, 0) << "the page keeps no record";
        EXPECT_EQ(row.path[0], 0);
        EXPECT_EQ(row.userFlag, 0);
        EXPECT_EQ(row.layout, LAYOUT_FOUR_TEXTS);
        // Position and kind stay 1 even for the row without an icon, whereas the details list sets
        // both to 0 when a row has no picture.
        EXPECT_EQ(row.imagePosition, 1);
        EXPECT_EQ(row.imageKind, 1);
        EXPECT_EQ(row.tag, 1);
        EXPECT_EQ(row.imageFrame, 1);
        EXPECT_EQ(row.enabled, 1);
    }
    // If the skin gave one bitmap for both, the missed call row above would prove nothing.
    EXPECT_NE(icon(SkinBitmap::List_MissedCall), icon(SkinBitmap::List_MissedCall_Note));
}

TEST_F(CallsPage, OnlyAmongTheNewest300RecordsOfTheWholeLog)
{
    const std::uint64_t now = now_ticks();
    std::vector<vq::phone::Call> calls;
    calls.push_back(call(k_type_incoming, u"Anna", now - 1000 * kSecond, 1, u"301st newest"));
    // These calls are 900 down to 601 seconds old, all newer than Anna's at 1000, which makes hers
    // number 301. The limit counts records of every name before the name is compared, so her page
    // is empty although the log holds a call of hers.
    for (int i = 0; i < 300; ++i)
        calls.push_back(call(k_type_incoming, u"Someone", now - (900 - i) * kSecond, 1));
    record(calls);
    load_for(u"Anna");
    EXPECT_EQ(ListCCardCallsCtrl::GetCount(), 0);
    record({ call(k_type_missed, u"Anna", now, 1, u"newest") });
    // The card keeps its contact; a reload alone picks up the new call.
    reload();
    EXPECT_EQ(numbers(), (std::vector<std::u16string> { u"newest" })) << "the 301st is still beyond the limit";
}

TEST_F(CallsPage, RowsStayWhenTheLogCannotBeRead)
{
    record({ call(k_type_incoming, u"Anna", now_ticks(), 1, u"kept") });
    load_for(u"Anna");
    ASSERT_EQ(numbers(), (std::vector<std::u16string> { u"kept" }));
    // With the volume file moved away the reload fails to read the log, and the rows of the last
    // good load stay instead of giving way to an empty page.
    std::filesystem::rename(m_dir.file("device/pim.vol"), m_dir.file("device/pim.vol.away"));
    reload();
    EXPECT_EQ(numbers(), (std::vector<std::u16string> { u"kept" }));
}
