// Starting programs: host programs run directly with one argument and no shell; the device's
// messaging and notes programs file the message, open the note, and refuse bad input.
#include "fs/device.h"
#include "mapi/message_store.h"
#include "support/temp_dir.h"

#include <platform/locale.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <thread>

namespace {

// Widens byte by byte without decoding, so it is right for ASCII text only.
std::u16string u16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

class Programs : public ::testing::Test {
protected:
    void SetUp() override
    {
        vq::fs::set_device_root(m_device.path());
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        m_saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::create_directory(m_bin.file("bin"));
        // A stand-in for the desktop's opener that writes down what it was given.
        std::string opener = m_bin.file("bin/xdg-open");
        // The text goes to a .tmp file that is then renamed, so the log appears under its final
        // name only when complete. wait_for_opened relies on this, as it checks for existence
        // alone.
        vq::test::write_file(opener, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + opened_log() +
                                         ".tmp\"\n"
                                         "mv \"" +
                                         opened_log() + ".tmp\" \"" + opened_log() + "\"\n");
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        // The test's folder comes first so that its xdg-open is found before an installed one. The
        // old PATH stays behind it because the script needs mv.
        setenv("PATH", (m_bin.file("bin") + ":" + m_saved_path).c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", m_saved_path.c_str(), 1);
        vq::fs::set_device_root("");
    }

    std::string opened_log() const { return m_bin.file("opened"); }
    // What the opener received, once it has run (it runs on its own).
    std::string wait_for_opened()
    {
        // Waits up to about 5 seconds, 500 turns of 10 ms, and then reads whatever is there.
        for (int i = 0; i < 500 && !std::filesystem::exists(opened_log()); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return vq::test::read_file(opened_log());
    }
    // Leaves no xdg-open to be found by name. Programs given by full path still start, and
    // TearDown brings PATH back.
    void hide_opener() { setenv("PATH", "/nonexistent", 1); }

    // Starts a program, waits for it to end and hands back its exit code. On failure it returns at
    // once, with no call in between that could disturb the last error the tests read next.
    BOOL start(LPCWSTR program, const std::u16string& arguments, DWORD* exit_code = nullptr)
    {
        // CreateProcessW takes a writable command line, so it gets a copy of its own.
        std::u16string line = arguments;
        PROCESS_INFORMATION info {};
        BOOL ok = CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info);
        if (!ok)
            return FALSE;
        EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), DWORD(WAIT_OBJECT_0));
        // A value no test expects, so a call that succeeds without filling in the code is not
        // mistaken for exit code 0.
        DWORD code = 12345;
        EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
        if (exit_code)
            *exit_code = code;
        EXPECT_TRUE(CloseHandle(info.hProcess));
        return ok;
    }

    vq::test::TempDir m_device;
    vq::test::TempDir m_bin;
    std::string m_saved_path;
};

} // namespace

TEST_F(Programs, HostProgramGetsTheArgumentTextAsOneArgumentWithoutAShell)
{
    // Splitting at spaces would touch several files, and a shell would run the part in $( ) and
    // leave a file named pwned in the working directory. One file with this odd name shows that
    // neither happened.
    std::string name = "x $(touch pwned) ; y";
    DWORD code = 99;
    ASSERT_TRUE(start(u"/usr/bin/touch", u16(m_bin.file(name)), &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(std::filesystem::exists(m_bin.file(name)));
    EXPECT_FALSE(std::filesystem::exists("pwned"));

    // Without an application name the first item of the line is the program.
    ASSERT_TRUE(start(nullptr, u"\"/usr/bin/touch\"  " + u16(m_bin.file("b c")), &code));
    EXPECT_TRUE(std::filesystem::exists(m_bin.file("b c")));

    // A program that reports failure has still been started: start succeeds and the 1 arrives as
    // the exit code.
    ASSERT_TRUE(start(u"/usr/bin/false", u"", &code));
    EXPECT_EQ(code, 1u);
}

TEST_F(Programs, AProgramInTheExecutablesFolderRunsByItsDevicePath)
{
    // The executable's folder, mounted at \Program Files\Velquin\, holds a program of its own.
    std::string app = m_bin.file("app");
    std::filesystem::create_directory(app);
    std::filesystem::copy_file("/usr/bin/touch", app + "/velquin");
    // From here the device path below leads to the copied touch, which creates the file it is
    // given and so proves that it ran.
    vq::fs::set_app_folder(app);
    DWORD code = 99;
    ASSERT_TRUE(start(u"\\Program Files\\Velquin\\velquin", u16(m_bin.file("touched")), &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(std::filesystem::exists(m_bin.file("touched")));
    // The device's own folders hold data, not programs.
    std::filesystem::copy_file("/usr/bin/touch", m_device.file("touch"));
    // The file is there and is a copy of a working program, so the refusal comes from where it
    // lies. Clearing the last error first keeps an older value from passing for this one.
    SetLastError(0);
    EXPECT_FALSE(start(u"\\touch", u16(m_bin.file("not"))));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(std::filesystem::exists(m_bin.file("not")));
}

TEST_F(Programs, HostProgramInheritsNoHandles)
{
    // Opened without O_CLOEXEC, this descriptor would normally survive into a started program.
    int fd = ::open(m_bin.file("open").c_str(), O_CREAT | O_WRONLY, 0600); // no close-on-exec
    // Rules out a failed open (-1) and the standard streams 0 to 2, which the child does have.
    ASSERT_GE(fd, 3);
    DWORD code = 99;
    ASSERT_TRUE(start(u"/usr/bin/ls", u"/proc/self/fd/" + u16(std::to_string(fd)), &code));
    EXPECT_NE(code, 0u); // ls finds no such descriptor
    // The counter-check: ls can list a descriptor that exists, so the failure above is due to the
    // missing descriptor and not to ls or /proc.
    ASSERT_TRUE(start(u"/usr/bin/ls", u"/proc/self/fd/2", &code));
    EXPECT_EQ(code, 0u);
    ::close(fd);
}

TEST_F(Programs, StartFailures)
{
    // With a store present the tmail rows fail for their own reasons. Without one they could stop
    // at ERROR_FILE_NOT_FOUND, as in MessagingWithoutMessageStoresFails.
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS" }).ok());
    // A notes path that climbs out of the device is told apart from a missing note: access denied
    // against file not found.
    struct Case {
        LPCWSTR program;
        std::u16string arguments;
        DWORD error;
    } cases[] = {
        { u"/nonexistent/program", u"x", ERROR_FILE_NOT_FOUND },
        { u"\\Program Files\\Browser\\browser.exe", u"x", ERROR_FILE_NOT_FOUND },
        { nullptr, u"   ", ERROR_INVALID_PARAMETER },
        { u"tmail.exe", u"-service \"SMS\"", ERROR_INVALID_PARAMETER },
        { u"tmail.exe", u"-service \"NoSuchAccount\" -to \"a@b.org\"", ERROR_INVALID_PARAMETER },
        { u"tmail.exe", u"-to \"a@b.org\"", ERROR_INVALID_PARAMETER }, // no e-mail account to choose
        { u"\\Windows\\notes.exe", u"\\missing.txt", ERROR_FILE_NOT_FOUND },
        { u"\\Windows\\notes.exe", u"\\..\\..\\etc\\passwd", ERROR_ACCESS_DENIED },
    };
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(start(c.program, c.arguments));
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A refused command line must not leave a message behind.
    auto outbox = vq::mapi::outbox_messages();
    ASSERT_TRUE(outbox.ok());
    EXPECT_TRUE(outbox.value().empty());
}

TEST_F(Programs, MessagingFilesTheMessageAndHandsItToTheDesktop)
{
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS", u"ActiveSync" }).ok());
    // The program is recognised by its full device path in capitals here and by its bare name
    // further down.
    ASSERT_TRUE(start(u"\\Windows\\TMAIL.EXE", u"-service \"SMS\" -to \"\\\"Bob \"B\" Smith\\\" <+1 555>\""));
    EXPECT_EQ(wait_for_opened(), "sms:+1%20555\n");
    // Removed so that the last check of this test speaks about the second message alone.
    std::filesystem::remove(opened_log());

    // Filing must not depend on the desktop: with no opener to be found the start still succeeds
    // and the message still reaches the outbox.
    hide_opener();
    ASSERT_TRUE(start(u"tmail.exe", u"-service \"ActiveSync\" -to \"ann@example.org\""));

    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    auto outbox = vq::mapi::outbox_messages();
    ASSERT_TRUE(outbox.ok());
    ASSERT_EQ(outbox.value().size(), 2u);
    const auto& sms = outbox.value()[0];
    EXPECT_EQ(sms.service, u"SMS");
    EXPECT_EQ(sms.name, u"Bob \"B\" Smith");
    EXPECT_EQ(sms.address, u"+1 555");
    // The two 32-bit halves make one count of 100 ns ticks, so 600,000,000 ticks are 60 seconds.
    // The clock is read after both starts, hence the message time cannot lie ahead of it.
    std::uint64_t now_ticks = (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    EXPECT_LE(sms.time, now_ticks);
    EXPECT_GT(sms.time, now_ticks - 600'000'000ull); // within the last minute
    EXPECT_EQ(outbox.value()[1].service, u"ActiveSync");
    EXPECT_EQ(outbox.value()[1].address, u"ann@example.org");
    EXPECT_FALSE(std::filesystem::exists(opened_log()));
}

// Without an account named the messaging program takes the device's first e-mail account.
TEST_F(Programs, AnEmailThatNamesNoAccountGoesFromTheFirstEmailAccount)
{
    // SMS stands first but is no e-mail account, so it is passed over. Work comes before
    // ActiveSync and wins by its position.
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS", u"Work", u"ActiveSync" }).ok());
    ASSERT_TRUE(start(u"tmail.exe", u"-to \"ann@example.org\""));
    EXPECT_EQ(wait_for_opened(), "mailto:ann@example.org\n");
    auto outbox = vq::mapi::outbox_messages();
    ASSERT_TRUE(outbox.ok());
    ASSERT_EQ(outbox.value().size(), 1u);
    EXPECT_EQ(outbox.value()[0].service, u"Work");
    EXPECT_EQ(outbox.value()[0].address, u"ann@example.org");
}

TEST_F(Programs, MessagingWithoutMessageStoresFails)
{
    SetLastError(0);
    EXPECT_FALSE(start(u"tmail.exe", u"-service \"SMS\" -to \"\\\"A\\\" <1>\""));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // The failed attempt must not create the message database as a side effect.
    EXPECT_FALSE(std::filesystem::exists(m_device.file("messages.db")));
}

TEST_F(Programs, NotesOpensTheNoteFile)
{
    std::filesystem::create_directory(m_device.file("My Documents"));
    vq::test::write_file(m_device.file("My Documents/call note.txt"), "note");
    // The argument text is taken whole as the path: its spaces are not quoted, yet the opener
    // receives one host path under the device folder.
    ASSERT_TRUE(start(u"\\Windows\\notes.exe", u"\\My Documents\\call note.txt"));
    EXPECT_EQ(wait_for_opened(), m_device.file("My Documents/call note.txt") + "\n");
}
