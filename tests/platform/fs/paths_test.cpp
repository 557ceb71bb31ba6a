// Device paths to host paths: the three mounts, separators, `.` and `..`, and refused paths.
#include "support/device_fixture.h"

#include <cstdlib>
#include <optional>

namespace {

// The folder a device path is expected to land in; `none` marks a refused path.
enum class Base { root, app, user, none };

struct PathCase {
    std::u16string device;
    Base base;
    std::string rest; // appended to the base folder
    DWORD error;
};

// Mount names match whole components and ignore case: `velquin` is the application folder,
// `Velquinx` is not. `..` may lead into a mount, as in `Other\..\Velquin`, but never out of one,
// even if the path then ends in another mount. Separators are collapsed and a trailing one is
// dropped. Names become UTF-8, so the surrogate pair of U+1F600 gives four bytes, while a lone
// surrogate has no such form and is an invalid name.
const PathCase path_cases[] = {
    { u"\\", Base::root, "", 0 },
    { u"\\registry.db", Base::root, "/registry.db", 0 },
    { u"\\My Documents\\note.txt", Base::root, "/My Documents/note.txt", 0 },
    { u"/My Documents//note.txt", Base::root, "/My Documents/note.txt", 0 },
    { u"\\a\\.\\b\\..\\c", Base::root, "/a/c", 0 },
    { u"\\Program Files\\Velquin\\", Base::app, "", 0 },
    { u"\\Program Files\\Velquin", Base::app, "", 0 },
    { u"\\Program Files\\Velquin\\Skin\\Dark\\Dark.vqs", Base::app, "/Skin/Dark/Dark.vqs", 0 },
    { u"\\PROGRAM FILES\\velquin\\Language\\English.vql", Base::app, "/Language/English.vql", 0 },
    { u"\\Program Files\\Velquin\\Skin\\..\\Language", Base::app, "/Language", 0 },
    { u"\\Program Files\\Other\\..\\Velquin\\Skin", Base::app, "/Skin", 0 },
    { u"\\Program Files\\Other\\x", Base::root, "/Program Files/Other/x", 0 },
    { u"\\Program Files\\Velquinx\\a", Base::root, "/Program Files/Velquinx/a", 0 },
    { u"\\Application Data\\Velquin\\Skin\\Mine\\Mine.vqs", Base::user, "/Skin/Mine/Mine.vqs", 0 },
    { u"\\application data\\VELQUIN\\Language\\", Base::user, "/Language", 0 },
    { u"\\Application Data\\Other", Base::root, "/Application Data/Other", 0 },
    { u"\\Application Data\\Velquin\\..\\x", Base::none, "", ERROR_ACCESS_DENIED },
    { u"\\Application Data\\Velquin\\Skin\\..\\..\\..\\Program Files\\Velquin", Base::none, "", ERROR_ACCESS_DENIED },
    { u"\\Caf\u00e9\\\U0001F600.txt", Base::root, "/Caf\xc3\xa9/\xf0\x9f\x98\x80.txt", 0 },
    { u"\\..\\etc\\passwd", Base::none, "", ERROR_ACCESS_DENIED },
    { u"\\a\\..\\..\\b", Base::none, "", ERROR_ACCESS_DENIED },
    { u"\\a/../../b", Base::none, "", ERROR_ACCESS_DENIED },
    { u"\\Program Files\\Velquin\\..\\x", Base::none, "", ERROR_ACCESS_DENIED },
    { u"\\Program Files\\Velquin\\Skin\\..\\..\\..\\x", Base::none, "", ERROR_ACCESS_DENIED },
    { u"relative\\path", Base::none, "", ERROR_PATH_NOT_FOUND },
    { u"", Base::none, "", ERROR_PATH_NOT_FOUND },
    { u"\\bad*name", Base::none, "", ERROR_INVALID_NAME },
    { u"\\a?b", Base::none, "", ERROR_INVALID_NAME },
    { u"\\c:\\x", Base::none, "", ERROR_INVALID_NAME },
    { u"\\tab\tin", Base::none, "", ERROR_INVALID_NAME },
    { std::u16string(u"\\lone") + char16_t(0xD800), Base::none, "", ERROR_INVALID_NAME },
};

} // namespace

TEST_F(DeviceTest, DevicePathsMapIntoTheirMount)
{
    for (const PathCase& c : path_cases) {
        vq::fs::HostPath host = vq::fs::to_host(c.device);
        // Cuts each unit to one byte. This serves failure messages only, where a name outside
        // ASCII comes out garbled.
        std::string label = std::string(c.device.begin(), c.device.end());
        EXPECT_EQ(host.error, c.error) << label;
        // A refused path must also leave the host path empty, so that a caller who overlooks the
        // error has no path to use.
        if (c.base == Base::none)
            EXPECT_TRUE(host.path.empty()) << label;
        else
            EXPECT_EQ(host.path, (c.base == Base::root  ? root()
                                  : c.base == Base::app ? app()
                                                        : user()) +
                                     c.rest)
                << label;
    }
}

TEST_F(DeviceTest, SearchPatternIsTheLastComponent)
{
    // Filled by the call with the last component. Wildcards are allowed there and nowhere else in
    // the path.
    std::u16string pattern;
    vq::fs::HostPath host = vq::fs::to_host_search(u"\\Program Files\\Velquin\\Language\\*.vql", pattern);
    EXPECT_EQ(host.path, app() + "/Language");
    EXPECT_EQ(pattern, u"*.vql");
    // The folder part obeys the same rules as to_host: leaving a mount is refused, and so is a
    // wildcard in a folder name.
    EXPECT_EQ(vq::fs::to_host_search(u"\\Program Files\\Velquin\\..\\*", pattern).error, DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(vq::fs::to_host_search(u"\\Sk*n\\*", pattern).error, DWORD(ERROR_INVALID_NAME));
    // After a trailing separator there is no last component to search for, which counts as a file
    // not found.
    EXPECT_EQ(vq::fs::to_host_search(u"\\Skin\\", pattern).error, DWORD(ERROR_FILE_NOT_FOUND));
}

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value)
        : m_name(name)
    {
        // Copied before the variable is changed, because setenv and unsetenv may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was not set before is removed again instead of being left with some value.
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the test passes string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

// VELQUIN_DEVICE moves the device root but not the user folder. Without it the device is the
// `device` folder inside the user folder. XDG_DATA_HOME counts only if it is absolute; otherwise
// `.local/share` under HOME takes its place, as the `relative/dir` case shows.
TEST(DeviceRoot, DeviceAndUserFolderComeFromTheEnvironment)
{
    struct Case {
        const char* device;
        const char* xdg;
        const char* home;
        std::string expected;
        std::string user;
    } cases[] = {
        { "/srv/phone", "/data", "/home/u", "/srv/phone", "/data/velquin" },
        { nullptr, "/data", "/home/u", "/data/velquin/device", "/data/velquin" },
        { "", "/data", "/home/u", "/data/velquin/device", "/data/velquin" },
        { nullptr, nullptr, "/home/u", "/home/u/.local/share/velquin/device", "/home/u/.local/share/velquin" },
        { nullptr, "relative/dir", "/home/u", "/home/u/.local/share/velquin/device", "/home/u/.local/share/velquin" },
    };
    for (const Case& c : cases) {
        // Restored at the end of each pass, in reverse order, so no case sees the variables of
        // another.
        ScopedEnv device("VELQUIN_DEVICE", c.device), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        // Has to follow the three variables above, since the results must reflect this case's
        // environment and not the last one's.
        vq::fs::set_device_root("");
        vq::fs::set_user_folder("");
        EXPECT_EQ(vq::fs::device_root(), c.expected);
        EXPECT_EQ(vq::fs::user_folder(), c.user);
    }
    // Runs after the variables are restored, so that nothing from the cases stays behind for later
    // tests.
    vq::fs::set_device_root("");
    vq::fs::set_user_folder("");
}

TEST_F(DeviceTest, ModuleFileNameIsTheExecutableAtItsMount)
{
    WCHAR buffer[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // Ends in the name of the test executable, so renaming that program breaks this test. The
    // folder is the mount's device path, wherever the program lies on the host.
    std::u16string expected = u"\\Program Files\\Velquin\\test_platform_fs";
    EXPECT_EQ(std::u16string(buffer), expected);
    // The count leaves out the terminator: 39 units here.
    EXPECT_EQ(n, expected.size());
    // The module handle the program gets is the same module; any other is none.
    WCHAR by_handle[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameW(GetModuleHandleW(nullptr), by_handle, MAX_PATH), expected.size());
    EXPECT_EQ(std::u16string(by_handle), expected);
    EXPECT_EQ(GetModuleFileNameW(reinterpret_cast<HMODULE>(0x1234), by_handle, MAX_PATH), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

    // Cut to fit, terminated, and reported.
    WCHAR small[8];
    // Cleared so that the error checked below can only come from the truncated call.
    SetLastError(0);
    // Eight units hold seven characters and the terminator. The result is then the buffer size, 8,
    // and not the seven characters copied.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 8), 8u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::u16string(small), u"\\Progra");

    // The folder part of the module path reaches the executable's folder.
    std::u16string module(buffer);
    // Keeps the last separator, so a relative name can be appended directly.
    std::u16string folder = module.substr(0, module.rfind(u'\\') + 1);
    EXPECT_EQ(vq::fs::to_host(folder + u"Language\\English.vql").path, app() + "/Language/English.vql");
}
