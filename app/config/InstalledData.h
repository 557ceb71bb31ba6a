// The skins and languages installed beside the program and in the user's own data folder, by
// name (a name in both is one: the user's copy is the one loaded).
#pragma once

#include <set>
#include <string>

// The program's folder, up to and including the last backslash of its path.
std::u16string ApplicationFolder();
// The skin folders' names.
std::set<std::u16string> InstalledSkins();
// The language files' names, without ".vql".
std::set<std::u16string> InstalledLanguages();
