// The texts of --help and --version.
#include "shell/Usage.h"

#include <cstdio>
#include <cstring>

namespace {

// Answers the two informational switches through C stdio; main asks before RegisterAppResources
// and PlatformMain, and a true result ends the process with exit code 0.
const char kUsage[] = "Usage: velquin [-contacts | -sim | -favorites | -calls] [FILE.vcf]\n"
                      "       velquin --help | --version\n"
                      "\n"
                      "The contacts, SIM card and call history of the device in VELQUIN_DEVICE\n"
                      "(default $XDG_DATA_HOME/velquin/device). A copy already running is brought forward instead.\n"
                      "\n"
                      "  -contacts, -sim, -favorites, -calls   show that tab\n"
                      "  FILE.vcf                              offer to import the contacts of a vCard file\n"
                      "  --help                                show this help and exit\n"
                      "  --version                             show the version and exit\n"
                      "\n"
                      "Settings: VELQUIN_DEVICE, VELQUIN_DISPLAY (sdl or headless), VELQUIN_SCREEN (WxH),\n"
                      "VELQUIN_ZOOM (1 to 8), VELQUIN_SCRIPT (a headless script). Skins and languages of your own go\n"
                      "in $XDG_DATA_HOME/velquin/Skin/<name>/ and $XDG_DATA_HOME/velquin/Language/<name>.vql.\n";

} // namespace

const char* AppVersion() { return VQ_VERSION; }

bool PrintUsageOrVersion(int argc, char** argv)
{
    // Starts at 1 because argv[0] conventionally holds the program's name.
    for (int i = 1; i < argc; ++i) {
        // The whole argument must match, case included: "--Help" or "--help=x" falls through to a
        // normal start.
        if (std::strcmp(argv[i], "--help") == 0) {
            // fputs adds no newline, so the text carries its own, and a percent sign in it would
            // print as is.
            std::fputs(kUsage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("velquin %s\n", AppVersion());
            return true;
        }
    }
    // With false, main goes on to start the platform.
    return false;
}
