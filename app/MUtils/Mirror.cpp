// Mirrored screens: the process's default layout, and rectangles reflected within a frame.
#include "MUtils/Mirror.h"

bool ScreensMirrored()
{
    DWORD layout = 0;
    return GetProcessDefaultLayout(&layout) && (layout & LAYOUT_RTL);
}

RECT MirroredRect(const RECT& r, const RECT& frame)
{
    const LONG sum = frame.left + frame.right;
    return RECT { sum - r.right, r.top, sum - r.left, r.bottom };
}
