// --help and --version: answered on standard output before the platform starts, so they open no
// window and touch no device.
#pragma once

// Prints the help or the version when an argument is exactly "--help" or "--version" (the first
// of them counts) and returns true; false for every other command line.
bool PrintUsageOrVersion(int argc, char** argv);

// The program's version, "MAJOR.MINOR.PATCH".
const char* AppVersion();
