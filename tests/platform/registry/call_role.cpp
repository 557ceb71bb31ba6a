// The second process of the registry tests: raises and lowers the active-call count in the
// device folder it is given, as the phone does for one call.
#include "fs/device.h"

#include "support/child_process.h"

#include <platform/shell.h>

namespace {

vq::test::RegisterChildRole call_role("registry.call", [](const std::string& device) {
    vq::fs::set_device_root(device);
    for (DWORD v : { 1u, 0u })
        if (RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Active Call Count", v) != S_OK)
            return 2;
    return 0;
});

} // namespace
