// The desktop's handler of a URI scheme: which desktop entry the mimeapps.list files and the
// entries' own types choose, and the command line an entry's Exec makes for a URI.
#include "process/desktop_entry.h"
#include "process/scheme_handler.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using vq::test::write_file;

// The XDG variables a lookup reads, pointed into a folder of the test and put back afterwards.
class SchemeHandler : public ::testing::Test {
protected:
    // SetUp saves these and TearDown restores them. A variable that SetUp sets must be listed here
    // too, or its test value would stay for the tests that follow.
    static constexpr const char* k_variables[] = { "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME",
                                                   "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP" };
    void SetUp() override
    {
        for (const char* name : k_variables) {
            // The optional keeps an unset variable apart from one set to an empty text, so
            // TearDown can unset it again. The value is copied because setenv may invalidate what
            // getenv returned.
            const char* value = std::getenv(name);
            m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        // The folders are searched in this order: home/share for the user, then usr/share and
        // opt/share for the system. Pointing them into the test's folder keeps the machine's own
        // entries out of the result.
        setenv("XDG_DATA_HOME", m_dir.file("home/share").c_str(), 1);
        setenv("XDG_DATA_DIRS", (m_dir.file("usr/share") + ":" + m_dir.file("opt/share")).c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_dir.file("home/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", m_dir.file("etc/xdg").c_str(), 1);
        // A list of desktop names parted by colons. The lower-case form of the second one gives
        // gnome-mimeapps.list, which one of the rows uses.
        setenv("XDG_CURRENT_DESKTOP", "Phosh:GNOME", 1);
    }
    void TearDown() override
    {
        // The names point at the literals in k_variables, so they are still valid here.
        for (const auto& [name, value] : m_saved)
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    // Writes `text` at `path` under the test's folder.
    void put(const std::string& path, const std::string& text)
    {
        fs::create_directories(fs::path(m_dir.file(path)).parent_path());
        write_file(m_dir.file(path), text);
    }
    // The found handler's file, relative to the test's folder; "none" when there is none.
    std::string handler()
    {
        // The scheme is passed without its colon and stands for the type x-scheme-handler/tel in
        // the files. A path relative to the test's folder lets the rows name a fixed result
        // although the folder differs from run to run.
        auto found = vq::process::find_scheme_handler("tel");
        return found ? fs::path(found->path).lexically_relative(m_dir.path()).string() : "none";
    }

    vq::test::TempDir m_dir;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// An entry that lists the tel type and takes a URI. The extra lines land in the [Desktop Entry]
// group because it is the last one open.
std::string dialer(const std::string& more = "")
{
    return "[Desktop Entry]\nType=Application\nName=Dialer\nExec=dial %u\nMimeType=x-scheme-handler/tel;\n" + more;
}
// Its Exec could take a URI, but it does not list the tel type, so only an added association can
// make it the handler.
const std::string k_other = "[Desktop Entry]\nType=Application\nName=Other\nExec=other %U\nMimeType=text/plain;\n";

TEST_F(SchemeHandler, TheChoiceFollowsTheMimeAppsRules)
{
    struct File {
        const char* path;
        std::string text;
    };
    // An entry's id is its path below applications with '-' for '/', so kde/dial.desktop is named
    // kde-dial.desktop in a list. Ids also decide hiding: the user's dial.desktop with Hidden=true
    // is no handler itself, and the lookup does not fall back to the system's file of the same id.
    // Where two entries both list the type, the expected one is b.desktop, so that a.desktop being
    // found first cannot pass for the rule at work.
    struct Case {
        const char* what;
        std::vector<File> files;
        const char* expected;
    } cases[] = {
        { "no entry takes the type", { { "usr/share/applications/other.desktop", k_other } }, "none" },
        { "an entry that lists the type",
          { { "opt/share/applications/dial.desktop", dialer() } },
          "opt/share/applications/dial.desktop" },
        { "an entry in a subfolder, its id with '-'",
          { { "usr/share/applications/kde/dial.desktop", dialer() },
            { "home/config/mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=kde-dial.desktop\n" } },
          "usr/share/applications/kde/dial.desktop" },
        { "the user's default over an entry that lists the type",
          { { "usr/share/applications/a.desktop", dialer() },
            { "usr/share/applications/b.desktop", dialer() },
            { "home/config/mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=b.desktop;a.desktop\n" } },
          "usr/share/applications/b.desktop" },
        { "a default that is not installed gives way to the next list's",
          { { "usr/share/applications/a.desktop", dialer() },
            { "usr/share/applications/b.desktop", dialer() },
            { "home/config/mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=gone.desktop\n" },
            { "etc/xdg/mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=b.desktop\n" } },
          "usr/share/applications/b.desktop" },
        { "the desktop's own list before the plain one",
          { { "usr/share/applications/a.desktop", dialer() },
            { "usr/share/applications/b.desktop", dialer() },
            { "home/config/mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=a.desktop\n" },
            { "home/config/gnome-mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=b.desktop\n" } },
          "usr/share/applications/b.desktop" },
        { "an added association for an entry that does not list the type",
          { { "usr/share/applications/other.desktop", k_other },
            { "home/share/applications/mimeapps.list",
              "[Added Associations]\nx-scheme-handler/tel=other.desktop;\n" } },
          "usr/share/applications/other.desktop" },
        { "a removed association",
          { { "usr/share/applications/dial.desktop", dialer() },
            { "home/config/mimeapps.list", "[Removed Associations]\nx-scheme-handler/tel=dial.desktop;\n" } },
          "none" },
        { "the user's entry of the same id hides the system's",
          { { "usr/share/applications/dial.desktop", dialer() },
            { "home/share/applications/dial.desktop", dialer("Hidden=true\n") } },
          "none" },
        { "an entry whose TryExec program is missing",
          { { "usr/share/applications/dial.desktop", dialer("TryExec=/nonexistent/dial\n") } },
          "none" },
        { "an entry that cannot take the URI",
          { { "usr/share/applications/dial.desktop",
              "[Desktop Entry]\nType=Application\nExec=dial\nMimeType=x-scheme-handler/tel;\n" } },
          "none" },
    };
    for (const Case& c : cases) {
        // Each row starts from an empty folder, or entries and lists of the row before would take
        // part in the choice. The folder is made again at the same path, which the XDG variables
        // still point to.
        fs::remove_all(m_dir.path());
        fs::create_directories(m_dir.path());
        for (const File& f : c.files)
            put(f.path, f.text);
        EXPECT_EQ(handler(), c.expected) << c.what;
    }
}

TEST(DesktopEntry, ExecMakesTheCommandLineForAUri)
{
    // In the third row %i becomes two items, --icon and the icon's name, %c the entry's Name, %k
    // the entry's own path and %% a single percent sign, while %d vanishes without leaving an
    // empty item. In the fourth the file holds \\" and \\$, which the string escape turns into \"
    // and \$, and the quoting rule then into " and $. In the fifth \s becomes a space and so parts
    // two items.
    struct Case {
        const char* exec; // as written in the file
        std::optional<std::vector<std::string>> argv;
    } cases[] = {
        { "dial %u", std::vector<std::string> { "dial", "tel:+1" } },
        { "\"/opt/My Phone/dial\" --call=%u", std::vector<std::string> { "/opt/My Phone/dial", "--call=tel:+1" } },
        { "dial %i %c %k %%x %d %U",
          std::vector<std::string> { "dial", "--icon", "phone", "Phone", "ENTRY", "%x", "tel:+1" } },
        // The string escape \\ comes first; then, inside quotes, a backslash takes the next character.
        { "dial \"say \\\\\"hi\\\\\" \\\\$1\" %u", std::vector<std::string> { "dial", "say \"hi\" $1", "tel:+1" } },
        { "dial\\s%u", std::vector<std::string> { "dial", "tel:+1" } },
        { "dial \"%u\"", std::nullopt }, // a field code inside quotes is text: the URI would not reach it
        { "dial", std::nullopt },
        { "dial \"open %u", std::nullopt },
    };
    vq::test::TempDir dir;
    for (const Case& c : cases) {
        std::string path = dir.file("e.desktop");
        // Name and Icon are fixed here because %c and %i take their values from them.
        write_file(path,
                   std::string("[Desktop Entry]\nType=Application\nName=Phone\nIcon=phone\nExec=") + c.exec + "\n");
        auto entry = vq::process::read_desktop_entry(path);
        // The rows that expect no command must still be read as entries: the refusal is the work
        // of command_for_uri, not of the reader.
        ASSERT_TRUE(entry) << c.exec;
        auto argv = vq::process::command_for_uri(*entry, "tel:+1");
        // The path that %k yields changes with the temporary folder, so an item equal to it is
        // swapped for the word ENTRY used in the table.
        if (argv)
            std::replace(argv->begin(), argv->end(), path, std::string("ENTRY"));
        EXPECT_EQ(argv, c.argv) << c.exec;
    }
}

TEST(DesktopEntry, OnlyShownApplicationsWithAnExecAreRead)
{
    vq::test::TempDir dir;
    // Each text breaks one condition: a type other than Application, no Exec, Hidden set, or the
    // keys standing in another group.
    for (const char* text : { "[Desktop Entry]\nType=Link\nExec=dial %u\n", "[Desktop Entry]\nType=Application\n",
                              "[Desktop Entry]\nType=Application\nExec=dial %u\nHidden=true\n",
                              "[Other Group]\nType=Application\nExec=dial %u\n" }) {
        write_file(dir.file("e.desktop"), text);
        EXPECT_FALSE(vq::process::read_desktop_entry(dir.file("e.desktop"))) << text;
    }
    // A file that does not exist gives the same empty result as an unusable one.
    EXPECT_FALSE(vq::process::read_desktop_entry(dir.file("missing.desktop")));
}

} // namespace
