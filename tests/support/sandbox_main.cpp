// The main of every test executable. Before anything can reach the platform it points HOME,
// XDG_DATA_HOME, VELQUIN_DEVICE, XDG_RUNTIME_DIR, the desktop's data and configuration search
// paths and the temporary folder into a sandbox folder of this process, and sets one locale, so no
// test sees or changes the user's own device, settings, running program or desktop programs (a
// tel: handler); and
// each test starts on a fresh device folder, whatever the tests before it set or left behind.
// Second processes a test starts from this binary inherit the sandbox and the environment their
// test gave them.
#include "fs/device.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr char k_sandbox_variable[] = "VQ_TEST_SANDBOX";
constexpr char k_sandbox_prefix[] = "vqtest-sandbox-";

// The sandbox of the test process that started this one, if it is one.
std::string inherited_sandbox()
{
    const char* value = std::getenv(k_sandbox_variable);
    if (!value)
        return {};
    const fs::path path(value);
    std::error_code error;
    if (!path.is_absolute() || !path.filename().string().starts_with(k_sandbox_prefix) ||
        !fs::is_directory(path, error))
        return {};
    return path.string();
}

std::string make_sandbox()
{
    std::error_code error;
    fs::path temp = fs::temp_directory_path(error);
    std::string pattern = ((error ? fs::path("/tmp") : temp) / (std::string(k_sandbox_prefix) + "XXXXXX")).string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

bool enter(const std::string& sandbox)
{
    // The temporary folder (and the way to it) may be passed through by other users: some tests
    // hand a folder of their own to a process of another user.
    struct Setting {
        const char* name;
        const char* folder;
        mode_t mode;
    } const settings[] = {
        { "HOME", "/home", 0700 },
        { "XDG_DATA_HOME", "/home/.local/share", 0700 },
        { "XDG_CONFIG_HOME", "/home/.config", 0700 },
        { "XDG_DATA_DIRS", "/share", 0700 },
        { "XDG_CONFIG_DIRS", "/etc/xdg", 0700 },
        { "VELQUIN_DEVICE", "/device", 0700 },
        { "XDG_RUNTIME_DIR", "/runtime", 0700 },
        { "TMPDIR", "/tmp", 0711 },
        { "TEST_TMPDIR", "/tmp", 0711 },
    };
    if (chmod(sandbox.c_str(), 0711) != 0)
        return false;
    for (const Setting& s : settings) {
        const std::string folder = sandbox + s.folder;
        std::error_code error;
        fs::create_directories(folder, error);
        if (!fs::is_directory(folder, error) || chmod(folder.c_str(), s.mode) != 0)
            return false;
        if (setenv(s.name, folder.c_str(), 1) != 0)
            return false;
    }
    // One locale for every test, whatever the machine's: the device tool's init picks the
    // language from it.
    if (unsetenv("LC_ALL") != 0 || setenv("LANG", "C.UTF-8", 1) != 0)
        return false;
    return setenv(k_sandbox_variable, sandbox.c_str(), 1) == 0;
}

class FreshDeviceForEachTest : public ::testing::EmptyTestEventListener {
public:
    explicit FreshDeviceForEachTest(std::string sandbox)
        : m_sandbox(std::move(sandbox))
    {
    }

    // Runs before the test's fixture is made, so a fixture member that reads the registry reads this one.
    void OnTestStart(const ::testing::TestInfo&) override
    {
        vq::fs::set_device_root(m_sandbox + "/devices/" + std::to_string(getpid()) + "-" + std::to_string(++m_tests));
        // The user's own data folder (skins, languages) back to the sandbox's, whatever the test
        // before pointed it at.
        vq::fs::set_user_folder("");
    }

private:
    std::string m_sandbox;
    int m_tests = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::string sandbox = inherited_sandbox();
    const bool own = sandbox.empty();
    if (own)
        sandbox = make_sandbox();
    if (sandbox.empty() || (own && !enter(sandbox))) {
        std::fprintf(stderr, "cannot make the tests' sandbox folder %s\n", sandbox.c_str());
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDeviceForEachTest(sandbox));
    const int result = RUN_ALL_TESTS();
    if (own) {
        std::error_code ignored;
        fs::remove_all(sandbox, ignored);
    }
    return result;
}
