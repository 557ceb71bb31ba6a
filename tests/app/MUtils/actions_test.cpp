// Calls, messages, started programs and the file check, read back from what the phone and the
// messaging program stored on the device.
#include "MUtils/Actions.h"

#include "mapi/message_store.h"
#include "phone/call_log.h"
#include "support/device_fixture.h"
#include "support/recording_programs.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Widens byte by byte, which is right only for ASCII text such as the paths used here.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Runs each action against the device fixture and reads its effect back from the stores. With no
// host program on the PATH, a message stays in the Outbox, where the tests can compare it.
class Actions : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        // No desktop handler: the messaging program files the message and stops there.
        m_saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The old value was copied into a string first, because setenv may invalidate the pointer
        // getenv returned.
        setenv("PATH", "/nonexistent", 1);
    }
    // Also undoes the PATH that the web page test sets for itself, so tests run later in this
    // process do not inherit it.
    void TearDown() override { setenv("PATH", m_saved_path.c_str(), 1); }

    // The order matters: ActiveSync is the first e-mail account, which the "All" case below
    // depends on. Tests that need missing stores must not call this.
    static void add_accounts()
    {
        ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS", u"ActiveSync", u"Work Mail" }).ok());
    }

    // A read that fails gives an empty list, so callers can compare sizes without checking a
    // status.
    static std::vector<vq::mapi::OutboxMessage> outbox()
    {
        auto messages = vq::mapi::outbox_messages();
        return messages.ok() ? messages.value() : std::vector<vq::mapi::OutboxMessage> {};
    }

    std::string m_saved_path;
};

struct Filed {
    std::u16string service, name, address;
};

// The Outbox grew by exactly one message, this one.
void expect_filed(const std::vector<vq::mapi::OutboxMessage>& messages, std::size_t before, const Filed& expected,
                  const char* what)
{
    // An assertion that ends the helper, because back() below needs at least one message.
    ASSERT_EQ(messages.size(), before + 1) << what;
    EXPECT_EQ(messages.back().service, expected.service) << what;
    EXPECT_EQ(messages.back().name, expected.name) << what;
    EXPECT_EQ(messages.back().address, expected.address) << what;
}

// An action of two texts and the result it must give.
struct TwoTexts {
    const char* what;
    // Number and name for SendTextMessage, program and argument for StartProgram.
    LPCWSTR first;
    LPCWSTR second;
    HRESULT result;
};

// The command line's fixed parts take this many characters around the name and number.
constexpr std::size_t kTextMessageFrame = std::char_traits<char16_t>::length(u"-service \"SMS\" -to \"\\\"\\\" <>\"");

} // namespace

// The command line carries name and number in one quoted value, so the quotes inside a name have
// to be escaped and come back as they were. The last case fills the line to its limit.
TEST_F(Actions, TextMessagesReachTheOutboxWithNameAndNumber)
{
    const std::u16string number = u"+4930123456";
    // The frame takes 28 characters and the number 11, so MESSAGE_COMMAND_LINE_MAX - 39 are left
    // for the name. Both strings must outlive the table, which holds pointers into them.
    const std::u16string longest_name(MESSAGE_COMMAND_LINE_MAX - kTextMessageFrame - number.size(), u'x');
    struct Case {
        const char* what;
        LPCWSTR number;
        LPCWSTR name;
        HRESULT result;
        Filed filed;
    } cases[] = {
        { "plain name", u"+4930123456", u"Ann Lee", S_OK, { u"SMS", u"Ann Lee", u"+4930123456" } },
        { "name with quotes",
          u"555 0100",
          u"Bo \"The Boss\" Li",
          S_OK,
          { u"SMS", u"Bo \"The Boss\" Li", u"555 0100" } },
        { "empty name", u"555", u"", S_OK, { u"SMS", u"", u"555" } },
        { "line of exactly the longest length",
          number.c_str(),
          longest_name.c_str(),
          S_OK,
          { u"SMS", longest_name, number } },
    };
    add_accounts();
    for (const auto& c : cases) {
        // Counted anew for each case, since the messages of the earlier ones stay in the Outbox.
        const std::size_t before = outbox().size();
        EXPECT_EQ(SendTextMessage(c.number, c.name), c.result) << c.what;
        expect_filed(outbox(), before, c.filed, c.what);
    }
}

// Null texts and a line that is too long give E_INVALIDARG, while a refusal by the messaging
// program gives E_FAIL. The accounts exist here, so no case fails for want of a store.
TEST_F(Actions, TextMessagesThatCannotBeSentFileNothing)
{
    const std::u16string number = u"+4930123456";
    // One character more than the longest name that fits, which makes the line exactly
    // MESSAGE_COMMAND_LINE_MAX + 1 long.
    const std::u16string too_long_name(MESSAGE_COMMAND_LINE_MAX - kTextMessageFrame - number.size() + 1, u'x');
    const TwoTexts cases[] = {
        { "null name", u"555", nullptr, E_INVALIDARG },
        { "null number", nullptr, u"Ann", E_INVALIDARG },
        { "line one character too long", number.c_str(), too_long_name.c_str(), E_INVALIDARG },
        { "empty number: the messaging program refuses it", u"", u"Ann", E_FAIL },
    };
    add_accounts();
    for (const auto& c : cases)
        EXPECT_EQ(SendTextMessage(c.first, c.second), c.result) << c.what;
    // Checked once after the loop: a message filed by any of the cases would still be there.
    EXPECT_TRUE(outbox().empty());
}

// An empty or null account means ActiveSync, a named one is used as given, and an unknown one
// fails instead of falling back to another.
TEST_F(Actions, EmailGoesThroughTheAccountOrActiveSyncOrTheMessagingProgramsChoice)
{
    struct Case {
        const char* what;
        LPCWSTR account;
        LPCWSTR address;
        HRESULT result;
        std::u16string service; // empty: nothing filed
    } cases[] = {
        { "empty account", u"", u"ann@example.org", S_OK, u"ActiveSync" },
        { "null account", nullptr, u"ann@example.org", S_OK, u"ActiveSync" },
        { "named account", u"Work Mail", u"ann@example.org", S_OK, u"Work Mail" },
        // "All" is no account: the messaging program takes its first e-mail account.
        { "all accounts", u"All", u"ann@example.org", S_OK, u"ActiveSync" },
        { "unknown account", u"Nowhere", u"ann@example.org", E_FAIL, u"" },
        { "null address", u"Work Mail", nullptr, E_INVALIDARG, u"" },
    };
    add_accounts();
    for (const auto& c : cases) {
        const std::size_t before = outbox().size();
        EXPECT_EQ(SendEmail(c.account, c.address), c.result) << c.what;
        // A failing case must leave the count alone. An e-mail is sent to a bare address, so the
        // filed message has an empty name.
        if (c.service.empty())
            EXPECT_EQ(outbox().size(), before) << c.what;
        else
            expect_filed(outbox(), before, { c.service, u"", c.address }, c.what);
    }
}

TEST_F(Actions, EmailAddressThatWouldBeCutIsRefused)
{
    add_accounts();
    // `-service "ActiveSync" -to "` and the closing quote leave the rest of the line to the address.
    const std::size_t room = MESSAGE_COMMAND_LINE_MAX -
                             std::char_traits<char16_t>::length(u"-service \"ActiveSync\" -to \"\"");
    const std::u16string domain = u"@example.org";
    // Padded to fill the room exactly: the fixed text takes 28 characters and the domain 12, which
    // leaves MESSAGE_COMMAND_LINE_MAX - 40 for the letters in front.
    const std::u16string fits = std::u16string(room - domain.size(), u'a') + domain;
    const std::u16string too_long = u"a" + fits;
    // The long address is tried first, so the Outbox is still empty when the fitting one is sent
    // and its count can start from 0.
    EXPECT_EQ(SendEmail(u"", too_long.c_str()), E_INVALIDARG);
    EXPECT_TRUE(outbox().empty());
    EXPECT_EQ(SendEmail(u"", fits.c_str()), S_OK);
    expect_filed(outbox(), 0, { u"ActiveSync", u"", fits }, "longest address");
}

// The arguments are valid and add_accounts() is left out on purpose, so E_FAIL can only come from
// the missing stores.
TEST_F(Actions, MessagingFailsWithoutMessageStores)
{
    EXPECT_EQ(SendTextMessage(u"555", u"Ann"), E_FAIL);
    EXPECT_EQ(SendEmail(u"", u"ann@example.org"), E_FAIL);
}

TEST_F(Actions, PhoneCallIsRecordedAsOutgoingUnderTheNameItWasPlacedTo)
{
    // The comma and blank in the name show that it reaches the call log as one piece.
    ASSERT_EQ(MakePhoneCall(u"+15550100", u"Lee, Ann"), S_OK);
    auto calls = vq::phone::newest_calls(10);
    ASSERT_TRUE(calls.ok()) << calls.status().message();
    // Must hold before front() is used below.
    ASSERT_EQ(calls->size(), 1u);
    const auto& call = calls->front();
    // The logged fields are optional, so a missing one fails the comparison just as a wrong one
    // does.
    EXPECT_EQ(call.number, std::optional<std::u16string>(u"+15550100"));
    EXPECT_EQ(call.name, std::optional<std::u16string>(u"Lee, Ann"));
    EXPECT_EQ(call.type, std::optional<std::uint16_t>(vq::phone::k_type_outgoing));
    EXPECT_NE(call.start, 0u);
    // Without a name the phone names it, here after no contact.
    ASSERT_EQ(MakePhoneCall(u"+15550101", u""), S_OK);
    // The newest call is the second one. Its name must be absent, not an empty string.
    EXPECT_EQ(vq::phone::newest_calls(1)->front().name, std::nullopt);
}

TEST_F(Actions, PhoneCallWithoutNumberFailsAndRecordsNothing)
{
    EXPECT_EQ(MakePhoneCall(nullptr, u"Ann"), E_INVALIDARG);
    EXPECT_EQ(MakePhoneCall(u"", u"Ann"), E_INVALIDARG);
    auto calls = vq::phone::newest_calls(10);
    // No call was placed, so a log that cannot be read is accepted as well as an empty one.
    EXPECT_TRUE(!calls.ok() || calls->empty());
}

TEST_F(Actions, StartProgramHandsTheArgumentOverWhole)
{
    // A host program that writes down the one argument it was given.
    const std::string script = m_dir.file("record");
    const std::string log = m_dir.file("argument");
    // The script writes to a temporary name and then renames it, so the log exists only once it is
    // complete and the wait below cannot read half of it. It prints $1 alone: an argument split at
    // its blank would come back cut short. mv is called by its full path because the PATH leads
    // nowhere.
    vq::test::write_file(script, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + log + ".tmp\"\n/bin/mv \"" + log + ".tmp\" \"" +
                                     log + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    // Holds a blank, quotes, a question mark and a semicolon, which a shell or a careless split
    // would take apart.
    const std::u16string argument = u"http://example.org/a b?c=\"d\";e";
    ASSERT_EQ(StartProgram(u16(script).c_str(), argument.c_str()), S_OK);
    // The test does not count on the program having finished when StartProgram returns, so it
    // polls for the log for up to 500 * 10 ms = 5 seconds.
    for (int i = 0; i < 500 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(vq::test::read_file(log), "http://example.org/a b?c=\"d\";e");
}

// The last case succeeds and is the counterpart of the one before it: the same program with a note
// that exists shows that the missing note alone caused the failure.
TEST_F(Actions, StartProgramFailures)
{
    vq::test::write_file(root() + "/note.pwi", "note");
    const TwoTexts cases[] = {
        { "null argument", u"\\Windows\\notes.exe", nullptr, E_INVALIDARG },
        { "empty program (no browser configured)", u"", u"http://example.org", E_FAIL },
        { "missing program", u"/nonexistent/browser", u"http://example.org", E_FAIL },
        { "notes with a missing note", u"\\Windows\\notes.exe", u"\\missing.pwi", E_FAIL },
        { "notes with the note", u"\\Windows\\notes.exe", u"\\note.pwi", S_OK },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartProgram(c.first, c.second), c.result) << c.what;
}

TEST_F(Actions, FileExistsOpensForReadingBesideWriters)
{
    vq::test::write_file(root() + "/note.pwi", "note");
    // Holds the file open for writing. FileExists can open it beside this handle only if it shares
    // write access itself.
    HANDLE writer = CreateFileW(u"\\note.pwi", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FileExists(u"\\note.pwi"));
    CloseHandle(writer);
    // Closed at once: a handle that shares nothing can still be had afterwards.
    HANDLE exclusive = CreateFileW(u"\\note.pwi", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                   nullptr);
    // Opening with no sharing fails while any other handle to the file is open, so success shows
    // that FileExists kept none.
    EXPECT_NE(exclusive, INVALID_HANDLE_VALUE);
    CloseHandle(exclusive);
    EXPECT_FALSE(FileExists(u"\\missing.pwi"));
    EXPECT_FALSE(FileExists(u"\\..\\outside"));
    EXPECT_FALSE(FileExists(nullptr));
}

TEST_F(Actions, WebPagesGoToTheBrowserOrElseToTheDesktopAsWebAddressesOnly)
{
    vq::test::RecordingPrograms programs(m_dir.file("started"));
    const std::string browser = m_dir.file("browser");
    programs.add(browser, "browser");
    // Found by its name through the PATH set below, while the browser is started by its full path.
    programs.add(m_dir.file("bin/xdg-open"), "desktop");
    const std::string not_executable = m_dir.file("not-executable");
    // Written but not made executable, so the file is there and yet cannot be started.
    vq::test::write_file(not_executable, "#!/bin/sh\n");
    setenv("PATH", m_dir.file("bin").c_str(), 1);
    struct Case {
        const char* what;
        std::u16string browser;
        LPCWSTR address;
        HRESULT result;
        const char* started; // the log line it adds; null: nothing starts
    } cases[] = {
        { "the configured browser", u16(browser), u"www.example.org", S_OK, "browser www.example.org" },
        { "no browser configured", u"", u"www.example.org", S_OK, "desktop http://www.example.org" },
        { "a browser that is not there", u"/nonexistent/browser", u"https://example.org/a b", S_OK,
          "desktop https://example.org/a b" },
        { "a device browser that is not there", u"\\Windows\\iexplore.exe", u"HTTP://Example.org", S_OK,
          "desktop HTTP://Example.org" },
        { "a port is not a scheme", u"", u"example.org:8080/a://b", S_OK, "desktop http://example.org:8080/a://b" },
        { "a browser that exists but cannot start", u16(not_executable), u"www.example.org", E_FAIL, nullptr },
        { "a local file is not a web page", u"", u"file:///etc/passwd", E_INVALIDARG, nullptr },
        { "nor is a script", u"", u"javascript://alert(1)", E_INVALIDARG, nullptr },
        { "no address", u"", nullptr, E_INVALIDARG, nullptr },
    };
    // Grows with each case and is compared with the whole log, so a program started by a case that
    // should start nothing shows up as an extra line, at the latest in a later check.
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(BrowseWebPage(c.browser.c_str(), c.address), c.result) << c.what;
        if (c.started)
            expected.push_back(c.started);
        EXPECT_EQ(programs.wait_for(expected.size()), expected) << c.what;
    }
    // Takes xdg-open out of reach again, which leaves neither a browser nor a desktop opener.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(BrowseWebPage(u"", u"www.example.org"), E_FAIL) << "no desktop opener either";
    EXPECT_EQ(BrowseWebPage(nullptr, u"www.example.org"), E_FAIL) << "a null browser is no browser";
    EXPECT_EQ(programs.wait_for(expected.size()), expected);
}

TEST_F(Actions, StartProgramWithoutAProgramDoesNotRunTheArgument)
{
    // Left to the platform, an empty program would make the argument's first word the program.
    vq::test::RecordingPrograms programs(m_dir.file("started"));
    const std::string script = m_dir.file("recorder");
    programs.add(script, "ran");
    // The argument begins with a program that can run, so taking its first word as the program
    // would leave "ran x" in the log.
    EXPECT_EQ(StartProgram(u"", u16(script + " x").c_str()), E_FAIL);
    // A start that must succeed, made after the one that must not happen: once its line is in the
    // log, an earlier "ran x" would be seen beside it, without waiting a fixed time for nothing to
    // happen.
    ASSERT_EQ(StartProgram(u16(script).c_str(), u"sentinel"), S_OK);
    EXPECT_EQ(programs.wait_for(1), std::vector<std::string> { "ran sentinel" });
}
