// Calls through the desktop's phone program: the tel: URI of a number, and PhoneMakeCall handing
// the call to a tel: handler (recording nothing) or keeping it on the emulated phone.
#include "phone/call_log.h"
#include "phone/desktop_phone.h"
#include "support/device_fixture.h"

#include <platform/phone.h>
#include <platform/shell.h>

#include <chrono>
#include <thread>

namespace {

using vq::test::read_file;
using vq::test::write_file;

TEST(TelUri, TheNumberAsDialled)
{
    // Digits, '*' and '#' are kept and everything else is dropped, apart from a leading '+'. The
    // '#' becomes %23 because a bare one would start a URI fragment. Without any digit or sign to
    // dial there is no URI.
    struct Case {
        std::u16string number;
        std::optional<std::string> uri;
    } cases[] = {
        { u"+49 170 5550101", "tel:+491705550101" },
        { u"+1 (555) 010-0.42", "tel:+1555010042" },
        { u"*100#", "tel:*100%23" },
        { u"030 5550 1414", "tel:03055501414" },
        { u"0 +1 2", "tel:012" },         // a '+' only leads
        { u"1-800-FLOWERS", "tel:1800" }, // letters are no digits to dial
        { u"+ -", std::nullopt },
        { u"call me", std::nullopt },
    };
    // The number is narrowed unit by unit for the message, which loses nothing as the cases are
    // plain ASCII.
    for (const Case& c : cases)
        EXPECT_EQ(vq::phone::tel_uri(c.number), c.uri) << std::string(c.number.begin(), c.number.end());
}

class DesktopPhone : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        const char* dirs = std::getenv("XDG_DATA_DIRS");
        // Copied at once, since the setenv below may invalidate the pointer from getenv.
        m_saved_dirs = dirs ? dirs : "";
        // Points the search at the test's own directory, so a tel: handler in the host's shared
        // data directories is not found and no real call is placed through it.
        setenv("XDG_DATA_DIRS", m_dir.file("share").c_str(), 1);
        std::filesystem::create_directories(m_dir.file("share/applications"));
    }
    // A variable that was unset comes back empty, which the XDG rules treat the same way.
    void TearDown() override { setenv("XDG_DATA_DIRS", m_saved_dirs.c_str(), 1); }

    // A tel: handler that writes down the URI it gets; `program` replaces it.
    void install_handler(const std::string& program = "")
    {
        std::string script = m_dir.file("dialer");
        // The URI goes to a .tmp file that is then renamed, so the log appears only when complete;
        // wait_for_dialled() reads it as soon as it exists.
        write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + log() + ".tmp' && mv '" + log() + ".tmp' '" +
                               log() + "'\n");
        // The script is started as a program and needs the execute bit.
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        // The MimeType line makes this entry the handler for tel:, and %u is where the URI is put
        // in.
        write_file(m_dir.file("share/applications/dialer.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Dialer\nExec=" + (program.empty() ? script : program) +
                       " %u\nMimeType=x-scheme-handler/tel;\n");
    }
    std::string log() const { return m_dir.file("dialled"); }
    // The handler is a process of its own and may finish after PhoneMakeCall returns, so this
    // polls for up to 500 times 10 ms, five seconds.
    std::string wait_for_dialled() const
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(log()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return read_file(log());
    }
    LONG call(LPCWSTR number)
    {
        // The empty braces zero the fields that are not set here.
        PHONEMAKECALLINFO info {};
        info.cbSize = 28;
        info.pszDestAddress = number;
        return PhoneMakeCall(&info);
    }
    // The limit of 100 is far above what a test here dials. A log that cannot be read counts as 0.
    std::size_t logged_calls()
    {
        auto calls = vq::phone::newest_calls(100);
        return calls.ok() ? calls.value().size() : 0;
    }

    std::string m_saved_dirs;
};

TEST_F(DesktopPhone, TheHandlerGetsTheCallAndTheDeviceRecordsNothing)
{
    install_handler();
    EXPECT_EQ(call(u"+49 170 5550101"), 0);
    // The newline comes from the script's printf, not from the URI.
    EXPECT_EQ(wait_for_dialled(), "tel:+491705550101\n");
    EXPECT_EQ(logged_calls(), 0u);
}

TEST_F(DesktopPhone, TheEmulatedPhoneTakesTheCallWithoutAHandlerOrWhenTheSettingSaysSo)
{
    // No handler is installed yet, so this call goes to the emulated phone and is logged.
    EXPECT_EQ(call(u"+49 170 5550101"), 0);
    EXPECT_EQ(logged_calls(), 1u);
    install_handler();
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\Phone", u"Emulated", 1), S_OK);
    // The handler exists now, but the Emulated setting outranks it and the count goes to 2.
    EXPECT_EQ(call(u"+49 170 5550101"), 0);
    EXPECT_EQ(logged_calls(), 2u);
    // A number with nothing to dial stays on the emulated phone too.
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\Phone", u"Emulated", 0), S_OK);
    // The setting is off again and the handler is present, yet the text has no digits and so no
    // URI; the call is logged as the third.
    EXPECT_EQ(call(u"voicemail"), 0);
    EXPECT_EQ(logged_calls(), 3u);
    EXPECT_FALSE(std::filesystem::exists(log()));
}

TEST_F(DesktopPhone, AHandlerThatCannotStartFailsTheCallAndRecordsNothing)
{
    // The entry is registered for tel: but names a program that does not exist, so the handler is
    // found and only its start fails.
    install_handler("/nonexistent/dialer");
    EXPECT_EQ(call(u"+49 170 5550101"), -1);
    // The failed call does not fall back to the emulated phone, which would have logged it.
    EXPECT_EQ(logged_calls(), 0u);
}

} // namespace
