// Making a new device. The registry comes last, so a device cut short by a crash has no registry
// and is made again, whole, at the next first start.
#include "device/new_device.h"

#include "fs/device.h"
#include "mapi/message_store.h"
#include "phone/call_log.h"
#include "store/failure_note.h"

#include <platform/shell.h>

#include <cstdio>
#include <filesystem>

namespace vq::device {

namespace {

constexpr const char* k_store_files[] = { "registry.db", "pim.vol", "sim.db", "messages.db" };

} // namespace

std::string existing_store_file()
{
    std::string root = fs::device_root();
    std::error_code error;
    for (const char* name : k_store_files)
        if (std::filesystem::exists(root + "/" + name, error))
            return name;
    return {};
}

store::Status make_new_device()
{
    std::string root = fs::device_root();
    if (std::string file = existing_store_file(); !file.empty())
        return store::Status(store::Fault::constraint, "a device exists already at " + root + " (" + file + ")");
    if (!fs::make_device_root())
        return store::Status(store::Fault::cannot_open, "cannot make the device folder " + root);
    if (store::Status s = phone::create_call_log(); !s.ok())
        return store::Status(s.fault(), "cannot make the call log: " + s.message());
    if (store::Status s = mapi::add_message_stores({ u"SMS", u"ActiveSync" }); !s.ok())
        return store::Status(s.fault(), "cannot make the message stores: " + s.message());
    const char16_t* phone = u"System\\State\\Phone";
    for (auto [hive, name] : { std::pair { HKEY_LOCAL_MACHINE, u"Active Call Count" },
                               std::pair { HKEY_CURRENT_USER, u"Missed Call Count" } })
        if (HRESULT hr = RegistrySetDWORD(hive, phone, name, 0); FAILED(hr))
            return store::Status(store::Fault::other,
                                 "cannot write the phone's state to the registry: " + store::explain(hr));
    return {};
}

} // namespace vq::device

HRESULT CreateNewDevice()
{
    if (!vq::device::existing_store_file().empty())
        return S_FALSE;
    vq::store::Status made = vq::device::make_new_device();
    if (made.ok())
        return S_OK;
    // The caller has only the code: the reason goes to the program's error output.
    std::fprintf(stderr, "%s: %s\n", vq::fs::executable_name().c_str(), made.message().c_str());
    vq::store::note_failure(E_FAIL, made);
    return E_FAIL;
}
