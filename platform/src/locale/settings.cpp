// Where the user's locale and the ANSI code page come from.
#include "locale/settings.h"

#include "fs/device.h"

#include <platform/shell.h>

#include <unicode/uloc.h>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace vq::locale {

namespace {

// Works out the locale name and code page by trying one source after another until one gives a
// value. The values set in this process and the cached registry answers are globals behind one
// mutex, while the host's environment is read after the lock is released. GetACP and
// GetUserDefaultLCID are thin layers over ansi_code_page and user_locale, so a value given to a
// setter shows at their next call.
std::mutex g_mutex;
std::string g_device_locale;
UINT g_device_code_page = 0;

constexpr UINT k_default_code_page = 1252;

// What the device's registry says, read once per device root; nothing when the device has no
// registry (reading must not make one).
struct RegistrySettings {
    std::string root;
    std::string locale;
    UINT code_page = 0;
};

RegistrySettings g_registry;
bool g_registry_read = false;

// Call with g_mutex held: this rewrites g_registry and returns a reference into it, which the
// callers copy from before they unlock. A new device root causes a fresh read; a registry change
// under the same root is not noticed.
const RegistrySettings& registry_settings()
{
    std::string root = fs::device_root();
    if (g_registry_read && g_registry.root == root)
        return g_registry;
    g_registry = RegistrySettings { root };
    // Set before the reads, so a missing registry or a failed read is remembered too, as an empty
    // locale and code page 0, which callers take as "no answer".
    g_registry_read = true;
    struct stat st {};
    if (::stat((root + "/registry.db").c_str(), &st) != 0)
        return g_registry;
    const char16_t* key = u"System\\Locale";
    DWORD acp = 0;
    if (SUCCEEDED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, key, u"ACP", &acp)))
        g_registry.code_page = acp;
    WCHAR name[ULOC_FULLNAME_CAPACITY] = {};
    // Copying ends at the first unit outside ASCII, so the cast to char loses nothing.
    if (SUCCEEDED(RegistryGetString(HKEY_LOCAL_MACHINE, key, u"UserLocale", name, ULOC_FULLNAME_CAPACITY)))
        for (const WCHAR* c = name; *c && *c < 0x80; ++c)
            g_registry.locale += static_cast<char>(*c);
    return g_registry;
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace

std::string icu_name_from_posix(const std::string& posix)
{
    // Cuts at the first dot or at sign: "de_DE.UTF-8@euro" gives "de_DE", and "C.UTF-8" gives "C",
    // which then counts as no name. Without either sign the whole text is kept.
    std::string name = posix.substr(0, posix.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    return name;
}

std::string user_locale()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_device_locale.empty())
            return g_device_locale;
        if (const std::string& name = registry_settings().locale; !name.empty())
            return name;
    }
    // A variable that is unset or names no locale passes the turn on: LC_ALL=C with
    // LANG=fr_FR.UTF-8 gives "fr_FR".
    for (const char* var : { "LC_ALL", "LANG" }) {
        std::string name = icu_name_from_posix(env(var));
        if (!name.empty())
            return name;
    }
    return "en_US";
}

UINT ansi_code_page()
{
    std::lock_guard lock(g_mutex);
    if (g_device_code_page)
        return g_device_code_page;
    UINT from_registry = registry_settings().code_page;
    return from_registry ? from_registry : k_default_code_page;
}

void set_device_locale(const std::string& name)
{
    std::lock_guard lock(g_mutex);
    g_device_locale = name;
}

void set_device_code_page(UINT codePage)
{
    std::lock_guard lock(g_mutex);
    g_device_code_page = codePage;
}

std::string locale_for_lcid(LCID lcid)
{
    if (lcid == 0 || lcid == LOCALE_USER_DEFAULT || lcid == LOCALE_SYSTEM_DEFAULT)
        return user_locale();
    char name[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t n = uloc_getLocaleForLCID(lcid, name, sizeof name, &status);
    if (U_FAILURE(status) || n <= 0)
        return {};
    return name;
}

} // namespace vq::locale

UINT GetACP() { return vq::locale::ansi_code_page(); }

LCID GetUserDefaultLCID()
{
    std::string name = vq::locale::user_locale();
    LCID id = uloc_getLCID(name.c_str());
    // ICU answers 0 for a name that has no LCID. The fallback keeps 0 from reaching the caller,
    // since locale_for_lcid reads 0 as the user's locale.
    return id ? id : 0x0409;
}
