// The sample program's resource table and the identifiers in it.
#pragma once

#include <platform/win.h>

namespace sample {

constexpr int menu_bar_resource = 300;
constexpr int left_soft_key = 1200;
constexpr int right_soft_key = 1201;
constexpr int edit_id = 100;

// Registers the table with the platform; once, before PlatformMain.
void register_resources();

} // namespace sample
