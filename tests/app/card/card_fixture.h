// The card's tests: a device of the test's own with the shipped skin and English texts, contacts
// made field by field through the store, and calls recorded as the phone records them.
#pragma once

#include "app/shell/child_fixture.h"

#include "contacts/PoomSession.h"
#include "contacts/StoreRefs.h"
#include "phone/call_log.h"

#include <chrono>
#include <string>
#include <vector>

// The fields a card shows; an empty text is left unset.
struct Person {
    std::u16string fileAs, mobile, business, home, business2, home2, email1, email2, email3, im1, im2, im3, web,
        categories, notes;
    // add() skips empty texts but writes the birthday in every case, so a person without one needs
    // this default and not a zero, which would be 30 December 1899.
    DATE birthday = PIM_NO_DATE;
};

// The automation date (days since 30 December 1899) of a calendar day.
inline DATE date_of(int year, unsigned month, unsigned day)
{
    using namespace std::chrono;
    // The names are qualified in full because the parameters year, month and day hide the chrono
    // types. Subtracting two sys_days gives whole days with no time zone involved: 30 December
    // 1899 is 0, 1 January 1900 is 2, and an earlier day comes out negative.
    return (sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)) -
            sys_days(1899y / December / 30d))
        .count();
}

// A person with every detail a card shows, filed under `categories`.
inline Person with_every_detail(const std::u16string& categories)
{
    // No two texts are alike, so a test can tell from a shown text which field it came from.
    Person p;
    p.fileAs = u"Berg, Anna";
    p.mobile = u"+49 170 1";
    p.business = u"+49 30 2";
    p.home = u"+49 30 3";
    p.business2 = u"+49 30 4";
    p.home2 = u"+49 30 5";
    p.email1 = u"anna@example.org";
    p.email2 = u"a.berg@work.example";
    p.email3 = u"ab@old.example";
    p.im1 = u"anna@im.example";
    p.im2 = u"anna2@im.example";
    p.im3 = u"anna3@im.example";
    p.web = u"www.example.org/anna";
    p.categories = categories;
    p.notes = u"Met at the fair";
    p.birthday = date_of(1975, 12, 24);
    return p;
}

inline std::uint64_t now_ticks()
{
    // A FILETIME counts 100-nanosecond steps in UTC, split into two 32-bit halves. The high half
    // is widened before the shift, since shifting it as 32 bits would lose it.
    FILETIME t {};
    GetSystemTimeAsFileTime(&t);
    return (std::uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

// Ticks in a second, in the unit of now_ticks(); a call's start and end use the same unit.
constexpr std::uint64_t kSecond = 10'000'000;

// Each store helper opens a session of its own for the length of one call, so test steps share the
// stored data but no session or contact object.
class CardTest : public ChildControlTest {
protected:
    // Saves the person as a new contact; its id.
    long add(const Person& p)
    {
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        Held<IContact> c;
        EXPECT_EQ(s.app->CreateItem(olContactItem, &c.p), S_OK);
        // ASSERT cannot be used in a function that returns a value, so a failed creation is
        // recorded by the EXPECT above and the function leaves here, before the null pointer is
        // used.
        if (!c.p)
            return -1;
        // Pairs each setter with the text it takes, so one loop can apply the rule for empty texts
        // to them all. A new text field of Person needs a row here or it is silently not stored.
        const std::pair<HRESULT (IContact::*)(LPCWSTR), const std::u16string*> texts[] = {
            { &IContact::put_FileAs, &p.fileAs },
            { &IContact::put_MobileTelephoneNumber, &p.mobile },
            { &IContact::put_BusinessTelephoneNumber, &p.business },
            { &IContact::put_HomeTelephoneNumber, &p.home },
            { &IContact::put_Business2TelephoneNumber, &p.business2 },
            { &IContact::put_Home2TelephoneNumber, &p.home2 },
            { &IContact::put_Email1Address, &p.email1 },
            { &IContact::put_Email2Address, &p.email2 },
            { &IContact::put_Email3Address, &p.email3 },
            { &IContact::put_WebPage, &p.web },
            { &IContact::put_Categories, &p.categories },
            { &IContact::put_Body, &p.notes },
        };
        for (const auto& [put, value] : texts) {
            if (!value->empty()) {
                EXPECT_EQ((c.p->*put)(value->c_str()), S_OK);
            }
        }
        EXPECT_EQ(c.p->put_Birthday(p.birthday), S_OK);
        Held<IItem> item;
        EXPECT_EQ(c.p->QueryInterface(&item.p), S_OK);
        // The instant messaging addresses are written by property id through IItem, an interface
        // queried from the same contact, so they belong to the item that is saved below.
        const std::pair<CEPROPID, const std::u16string*> addresses[] = { { PIMPR_IM1_ADDRESS, &p.im1 },
                                                                         { PIMPR_IM2_ADDRESS, &p.im2 },
                                                                         { PIMPR_IM3_ADDRESS, &p.im3 } };
        for (const auto& [id, value] : addresses) {
            if (value->empty())
                continue;
            // Zeroed first so that the members not set here hold no stray values. The cast is
            // needed because the string member is not const.
            CEPROPVAL v {};
            v.propid = id;
            v.val.lpwstr = const_cast<LPWSTR>(value->c_str());
            EXPECT_EQ(item.p->SetProps(0, 1, &v), S_OK);
        }
        EXPECT_EQ(c.p->Save(), S_OK);
        // Read after Save(), and -1 unless get_Oid() writes an id.
        long oid = -1;
        c.p->get_Oid(&oid);
        return oid;
    }

    // Changes one text of a stored contact, as another part of the program would.
    void change(long id, HRESULT (IContact::*put)(LPCWSTR), const std::u16string& value)
    {
        // A fatal assertion leaves this helper but not the test that called it, which goes on with
        // the contact unchanged.
        PoomSession s;
        ASSERT_EQ(s.Open(nullptr, nullptr), S_OK);
        Held<IContact> c;
        ASSERT_EQ(s.app->GetItemFromOid(static_cast<CEOID>(id), &c.p), S_OK);
        ASSERT_EQ((c.p->*put)(value.c_str()), S_OK);
        ASSERT_EQ(c.p->Save(), S_OK);
    }

    bool exists(long id)
    {
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        Held<IContact> c;
        return SUCCEEDED(s.app->GetItemFromOid(static_cast<CEOID>(id), &c.p)) && c.p;
    }

    // The length is given in whole seconds and turned into an end time: 75 seconds puts the end
    // 750,000,000 ticks after the start. A name of nullopt stands for a call stored without one,
    // which differs from an empty name.
    static vq::phone::Call call(std::uint16_t type, std::optional<std::u16string> name, std::uint64_t start,
                                std::uint64_t seconds, std::u16string number = u"555 0100")
    {
        vq::phone::Call c;
        c.type = type;
        c.name = std::move(name);
        c.number = std::move(number);
        c.start = start;
        c.end = start + seconds * kSecond;
        return c;
    }
    static void record(const std::vector<vq::phone::Call>& calls)
    {
        // Creating the log comes first on every call, so a test needs no setup step of its own
        // before its first record.
        ASSERT_TRUE(vq::phone::create_call_log().ok());
        ASSERT_TRUE(vq::phone::record_calls(calls).ok());
    }
};
