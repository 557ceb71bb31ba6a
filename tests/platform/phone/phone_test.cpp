// Placing a call: the answers of PhoneMakeCall, the call in the log, and the active-call count
// pulsed so that a watcher sees the call arrive.
#include "phone/phone.h"
#include "registry/watch.h"
#include "support/device_fixture.h"
#include "support/task_queue.h"

#include <platform/locale.h>
#include <platform/phone.h>
#include <platform/pim.h>
#include <platform/shell.h>

namespace {

const char16_t k_phone_key[] = u"System\\State\\Phone";

std::uint64_t now_ticks()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

class Phone : public DeviceTest {
protected:
    void TearDown() override
    {
        if (m_watch)
            vq::registry::unwatch(m_watch);
    }
    void watch_active_calls()
    {
        ASSERT_EQ(vq::registry::watch(HKEY_LOCAL_MACHINE, k_phone_key, u"Active Call Count", nullptr,
                                      [this](DWORD v) { m_seen.push_back(v); }, m_queue.dispatcher(), m_watch),
                  S_OK);
    }
    std::vector<vq::phone::Call> calls()
    {
        auto got = vq::phone::newest_calls(1000);
        return got.ok() ? got.value() : std::vector<vq::phone::Call>();
    }

    vq::test::TaskQueue m_queue;
    std::vector<DWORD> m_seen;
    int m_watch = 0;
};

} // namespace

TEST_F(Phone, RefusedCallsRecordNothing)
{
    PHONEMAKECALLINFO info {};
    struct Case {
        const char* what;
        DWORD size;
        LPCWSTR number;
    } cases[] = {
        { "size too small", 8, u"555" },
        { "no number", 28, nullptr },
        { "empty number", 28, u"" },
    };
    EXPECT_EQ(PhoneMakeCall(nullptr), -1);
    for (const auto& c : cases) {
        info.cbSize = c.size;
        info.pszDestAddress = c.number;
        EXPECT_EQ(PhoneMakeCall(&info), -1) << c.what;
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(Phone, ACallIsLoggedWhileTheActiveCountPulses)
{
    watch_active_calls();
    std::uint64_t before = now_ticks();
    PHONEMAKECALLINFO info {};
    info.cbSize = 28;
    info.pszDestAddress = u"+49 30 1234";
    info.pszCalledParty = u"beyond a size of 28";
    ASSERT_EQ(PhoneMakeCall(&info), 0);
    info.cbSize = sizeof info;
    info.pszDestAddress = u"0800 1";
    info.pszCalledParty = u"Anna";
    ASSERT_EQ(PhoneMakeCall(&info), 0);

    ASSERT_TRUE(m_queue.run_until([&] { return m_seen.size() >= 4; }));
    EXPECT_EQ(m_seen, (std::vector<DWORD> { 1, 0, 1, 0 }));
    auto log = calls();
    ASSERT_EQ(log.size(), 2u);
    const auto& first = log[1]; // newest first
    EXPECT_EQ(first.number, u"+49 30 1234");
    EXPECT_FALSE(first.name.has_value()); // the called party lies outside a 28-byte record
    EXPECT_EQ(first.type, vq::phone::k_type_outgoing);
    EXPECT_GE(first.start, before);
    EXPECT_LE(first.start, now_ticks());
    EXPECT_EQ(log[0].name, u"Anna");
    DWORD active = 9;
    ASSERT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, k_phone_key, u"Active Call Count", &active), S_OK);
    EXPECT_EQ(active, 0u);
}

TEST_F(Phone, AMissedCallRaisesTheMissedCount)
{
    vq::phone::Call missed;
    missed.start = missed.end = now_ticks();
    missed.type = vq::phone::k_type_missed;
    missed.number = u"555";
    ASSERT_TRUE(vq::phone::take_call(missed).ok());
    ASSERT_TRUE(vq::phone::take_call(missed).ok());
    vq::phone::Call incoming = missed;
    incoming.type = vq::phone::k_type_incoming;
    ASSERT_TRUE(vq::phone::take_call(incoming).ok());
    DWORD count = 0;
    ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, k_phone_key, u"Missed Call Count", &count), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(calls().size(), 3u);
}

TEST_F(Phone, ACallWithoutANameIsNamedAfterTheContactWithItsNumber)
{
    IPOutlookApp2* app = nullptr;
    ASSERT_EQ(CreatePimApplication(&app), S_OK);
    ASSERT_EQ(app->Logon(nullptr), S_OK);
    IContact* contact = nullptr;
    ASSERT_EQ(app->CreateItem(2, &contact), S_OK);
    contact->put_FileAs(u"Doe, Jane");
    contact->put_Home2TelephoneNumber(u"030 555");
    ASSERT_EQ(contact->Save(), S_OK);
    contact->Release();
    app->Logoff();
    app->Release();

    struct Case {
        const char16_t* number;
        const char16_t* given;
        std::optional<std::u16string> logged;
    } cases[] = {
        { u"030 555", nullptr, u"Doe, Jane" },
        { u"030 555", u"Caller", u"Caller" }, // a name given wins
        { u"030 556", nullptr, std::nullopt },
        { u"0\"30 555", nullptr, std::nullopt }, // a quote in the number stays a value
    };
    for (const Case& c : cases) {
        vq::phone::Call call;
        call.start = call.end = now_ticks();
        call.type = vq::phone::k_type_incoming;
        call.number = c.number;
        if (c.given)
            call.name = std::u16string(c.given);
        ASSERT_TRUE(vq::phone::take_call(call).ok());
        EXPECT_EQ(calls().front().name, c.logged);
    }
}
