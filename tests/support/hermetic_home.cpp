// Linked into every test program: before anything runs, HOME and the XDG data and config folders
// point into a fresh temporary folder and VELQUIN_DEVICE is cleared, so no test can read or write
// the user's own device, skins, languages or window settings, whatever the machine holds.
#include "support/temp_dir.h"

#include <cstdlib>

namespace {

struct HermeticHome {
    vq::test::TempDir dir;
    HermeticHome()
    {
        setenv("HOME", dir.path().c_str(), 1);
        setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        unsetenv("VELQUIN_DEVICE");
    }
};

const HermeticHome g_home;

} // namespace
