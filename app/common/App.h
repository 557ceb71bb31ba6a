// What every module knows of the program as a whole: its title, its main window's class, and the
// process-wide objects the shell makes at start (the instance, the busy cursor, the settings, the
// skin and the language), which it owns and which the windows made later read.
#pragma once

#include <platform/win.h>

class AppSettings;
class LanguageStrings;
class SkinResources;

// The program's identity: a second launch finds the running copy by these.
constexpr WCHAR MAIN_FORM_CLASS[] = u"MainForm";
constexpr WCHAR APP_TITLE[] = u"Velquin";

HINSTANCE GetAppInstance();
// The animated busy cursor that list controls show while they reload; null when it could not be
// loaded.
HCURSOR GetBusyCursor();
// The main form's configuration objects; null while it has none.
SkinResources* GetSkinResources();
AppSettings* GetAppSettings();
LanguageStrings* GetLanguageStrings();
