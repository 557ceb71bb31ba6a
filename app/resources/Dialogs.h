// The executable's dialog templates: 101 (options) and 102 (SIM entry).
#pragma once

#include <platform/win.h>

extern const VQ_DLGTEMPLATE options_dialog_template;   // resource 101
extern const VQ_DLGTEMPLATE sim_entry_dialog_template; // resource 102
