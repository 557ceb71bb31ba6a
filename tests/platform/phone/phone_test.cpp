// Placing a call: the answers of PhoneMakeCall, the call in the log, and the active-call count
// pulsed so that a watcher sees the call arrive.
#include "cedb/volume.h"
#include "locale/settings.h"
#include "phone/phone.h"
#include "registry/registry_store.h"
#include "registry/watch.h"
#include "support/child_process.h"
#include "support/device_fixture.h"
#include "support/task_queue.h"

#include <platform/locale.h>
#include <platform/phone.h>
#include <platform/pim.h>
#include <platform/shell.h>

#include <sqlite3.h>
#include <thread>

namespace {

// Checks that calls are placed, logged and counted. Outgoing calls go in through PhoneMakeCall,
// missed and incoming ones through take_call; the results are read back from the call log and from
// counters in the registry. A registry watch hands each active count to m_queue, and m_seen fills
// only while the test runs that queue. The last tests add other processes and a foreign write
// lock, under which no call may be lost from the log or the count.
const char16_t k_phone_key[] = u"System\\State\\Phone";

std::uint64_t now_ticks()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // The two halves form one 64-bit count of 100-nanosecond ticks, the unit in which the log's
    // start times are compared.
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
        ASSERT_EQ(vq::registry::watch(
                      HKEY_LOCAL_MACHINE, k_phone_key, u"Active Call Count", nullptr,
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
        // The first row has a good number and fails by its size alone; the other two have an
        // accepted size and fail by their number.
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
    // The full size brings pszCalledParty into the record, so this second call is logged with its
    // name.
    info.cbSize = sizeof info;
    info.pszDestAddress = u"0800 1";
    info.pszCalledParty = u"Anna";
    ASSERT_EQ(PhoneMakeCall(&info), 0);

    // The changes arrive through the queue, so the test has to run it before looking. Each call
    // raises the count to 1 and drops it to 0, which makes four values for two calls.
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
    // A start value of 9 is neither count, so the 0 below must have been read from the registry.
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
    // The copy differs only in its type, so it is the type that keeps it out of the count: three
    // calls in the log, two of them missed.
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
    vq::locale::set_device_locale("de_DE");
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
        { u"+49 30 555", nullptr, u"Doe, Jane" }, // the same number in Germany
        { u"030 555", u"Caller", u"Caller" },     // a name given wins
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
    vq::locale::set_device_locale("");
}

namespace {

vq::phone::Call missed_call(std::u16string number)
{
    vq::phone::Call call;
    call.start = call.end = now_ticks();
    call.type = vq::phone::k_type_missed;
    call.number = std::move(number);
    return call;
}

// The phone of another process: 50 missed calls into the device folder it is given.
vq::test::RegisterChildRole missed_calls_role("phone.missed_calls", [](const std::string& device) {
    // The child is a process of its own and must be pointed at the parent's device before it takes
    // a call, or it would write elsewhere.
    vq::fs::set_device_root(device);
    for (int i = 0; i < 50; ++i)
        if (!vq::phone::take_call(missed_call(u"555 " + std::u16string(1, char16_t(u'0' + i % 10)))).ok())
            return 2;
    return 0;
});

} // namespace

// Each call reads and raises the counter in one transaction: eight phones at once lose none.
TEST_F(Phone, MissedCallsOfManyProcessesAtOnceAreAllCounted)
{
    ASSERT_TRUE(vq::phone::create_call_log().ok());
    std::vector<vq::test::Process> phones;
    for (int i = 0; i < 8; ++i)
        phones.push_back(vq::test::spawn_child("phone.missed_calls", root()));
    for (vq::test::Process& phone : phones)
        EXPECT_EQ(phone.wait().exit_code, 0);
    DWORD count = 0;
    ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, k_phone_key, u"Missed Call Count", &count), S_OK);
    EXPECT_EQ(count, 400u);
    EXPECT_EQ(calls().size(), 400u);
}

// Another writer holds a store's write lock far past the busy timeout: the call waits it out,
// and is logged and counted once the lock frees.
TEST_F(Phone, ACallWaitsOutAnotherWriter)
{
    ASSERT_TRUE(vq::phone::create_call_log().ok());
    auto volume = vq::cedb::open_volume(root() + "/pim.vol", vq::store::OpenMode::existing);
    auto registry = vq::registry::open_store();
    ASSERT_TRUE(volume.ok() && registry.ok());
    volume.value()->set_busy_timeout(20);
    registry.value()->set_busy_timeout(20);
    int taken = 0;
    // The log and the counter live in different files, so each is locked in turn: once the entry
    // has to wait, once the raised count.
    for (const char* file : { "pim.vol", "registry.db" }) {
        // A raw connection, as another program's would be.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((root() + "/" + file).c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would hold none until
        // its first write.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK) << file;
        // take_call blocks this thread while it waits, so the lock has to be freed from another
        // one.
        std::thread release([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300)); // fifteen busy timeouts
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        vq::store::Status status = vq::phone::take_call(missed_call(u"0800 1"));
        // The thread still uses the connection until it ends, so it is joined before the
        // connection is closed.
        release.join();
        sqlite3_close(other);
        EXPECT_TRUE(status.ok()) << file << ": " << status.message();
        taken += status.ok();
    }
    DWORD count = 0;
    ASSERT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, k_phone_key, u"Missed Call Count", &count), S_OK);
    EXPECT_EQ(count, DWORD(taken));
    EXPECT_EQ(calls().size(), 2u);
}
