// Telling the platform's parts (wm/parts.h) of the window system's start and stop and of the
// events they follow.
#include "wm/internal.h"
#include "wm/parts.h"

namespace vq::wm {

// Passes start, stop and window events on to the parts that parts() lists, skipping callbacks a
// part leaves null. Parts start in list order and stop in reverse, so a part that builds on an
// earlier one stops before it.
void start_parts()
{
    for (const Part* part : parts())
        if (part->start)
            part->start();
}

void stop_parts()
{
    const std::span<const Part* const> all = parts();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->stop)
            (*it)->stop();
}

int top_rows_of_parts()
{
    int rows = 0;
    for (const Part* part : parts())
        rows += part->top_rows;
    return rows;
}

void tell_foreground_changed(HWND old_foreground, HWND new_foreground)
{
    for (const Part* part : parts())
        if (part->foreground_changed)
            part->foreground_changed(old_foreground, new_foreground);
}

void tell_title_changed(HWND hwnd)
{
    for (const Part* part : parts())
        if (part->title_changed)
            part->title_changed(hwnd);
}

void tell_soft_key(int index)
{
    for (const Part* part : parts())
        if (part->soft_key)
            part->soft_key(index);
}

bool tell_back_key()
{
    // The first part that returns true ends the walk: later parts are not asked, and deliver_input
    // posts no key message.
    for (const Part* part : parts())
        if (part->back_key && part->back_key())
            return true;
    return false;
}

} // namespace vq::wm
