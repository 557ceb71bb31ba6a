// A new device, with Velquin's settings as its installer leaves them.
#include "commands.h"

#include "config/InstallerSettings.h"
#include "device/new_device.h"
#include "store/failure_note.h"

namespace vqdevice {

int init_device(const Args& args)
{
    if (vq::store::Status s = vq::device::make_new_device(); !s.ok())
        return failed(s.message());
    if (HRESULT hr = WriteInstallerSettings(); FAILED(hr))
        return failed("cannot write Velquin's settings to the registry: " + vq::store::explain(hr));
    return args.has("--demo") ? fill_demo_device() : 0;
}

} // namespace vqdevice
