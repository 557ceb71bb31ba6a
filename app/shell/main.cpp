// The process entry: registers the executable's resources and hands the command line to WinMain.
#include "resources/Resources.h"
#include "shell/WinMain.h"

int main(int argc, char** argv)
{
    RegisterAppResources();
    return PlatformMain(argc, argv, WinMain);
}
