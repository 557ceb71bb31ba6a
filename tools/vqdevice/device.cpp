// A new device: the folder, the call log, the message stores, the phone's state values and
// Velquin's settings.
#include "commands.h"

#include "fs/device.h"
#include "mapi/message_store.h"
#include "phone/call_log.h"

#include <platform/shell.h>

#include <filesystem>

namespace vqdevice {

namespace {

// Files of a device that exists already.
constexpr const char* k_store_files[] = { "registry.db", "pim.vol", "sim.db", "messages.db" };

// Velquin's settings as its installer leaves them: the default skin, English, pictures in both
// lists.
constexpr const char16_t* k_settings = u"Software\\Quenfold\\Velquin\\Settings";

bool write_program_settings()
{
    struct Text {
        const char16_t* name;
        const char16_t* value;
    };
    static const Text k_texts[] = { { u"CurrentSkin", u"Default" }, { u"CurrentLanguage", u"English" } };
    static const char16_t* const k_flags[] = { u"ShowContactsImages", u"ShowFavoritesImages" };
    for (const Text& t : k_texts)
        if (FAILED(RegistrySetString(HKEY_LOCAL_MACHINE, k_settings, t.name, t.value)))
            return false;
    for (const char16_t* name : k_flags)
        if (FAILED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, k_settings, name, 1)))
            return false;
    return true;
}

} // namespace

int init_device(const Args& args)
{
    std::string root = vq::fs::device_root();
    for (const char* name : k_store_files)
        if (std::filesystem::exists(root + "/" + name))
            return failed("a device exists already at " + root + " (" + name + ")");
    if (!vq::fs::make_device_root())
        return failed("cannot make the device folder " + root);
    if (vq::store::Status s = vq::phone::create_call_log(); !s.ok())
        return failed("cannot make the call log: " + s.message());
    if (vq::store::Status s = vq::mapi::add_message_stores({ u"SMS", u"ActiveSync" }); !s.ok())
        return failed("cannot make the message stores: " + s.message());
    const char16_t* phone = u"System\\State\\Phone";
    if (FAILED(RegistrySetDWORD(HKEY_LOCAL_MACHINE, phone, u"Active Call Count", 0)) ||
        FAILED(RegistrySetDWORD(HKEY_CURRENT_USER, phone, u"Missed Call Count", 0)))
        return failed("cannot write the phone's state to the registry");
    if (!write_program_settings())
        return failed("cannot write Velquin's settings to the registry");
    return args.has("--demo") ? fill_demo_device() : 0;
}

} // namespace vqdevice
