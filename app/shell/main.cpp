// The process entry: answers --help and --version, else registers the executable's resources and
// hands the command line to WinMain.
#include "resources/Resources.h"
#include "shell/Usage.h"
#include "shell/WinMain.h"

int main(int argc, char** argv)
{
    if (PrintUsageOrVersion(argc, argv))
        return 0;
    RegisterAppResources();
    return PlatformMain(argc, argv, WinMain);
}
