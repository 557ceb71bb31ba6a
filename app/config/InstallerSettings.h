// The settings the program's installer leaves in a new device's registry: the default skin, the
// language of the user's locale where one is installed (else English), and pictures in the
// contacts and favourites lists. The program writes them when its first start makes the device;
// the device tool's init writes the same.
#pragma once

#include <platform/win.h>

#include <string>

// The installed language named after the user's locale's language, in that language or in
// English, ignoring case and accents ("Deutsch" or "German" for de_DE, "Francais" for fr_FR);
// "English" when none is.
std::u16string InstallerLanguage();

// Writes the installer's settings; the first failure's code.
HRESULT WriteInstallerSettings();

// The program's first start: makes the device where there is none yet, with the installer's
// settings, so the program opens on its main screen.
void SetUpNewDevice();
