// A new device: the folder, the call log, the message stores and the phone's state values.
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
    return args.has("--demo") ? fill_demo_device() : 0;
}

} // namespace vqdevice
