// Stock objects: made once, never deleted, shared by every DC.
#pragma once

#include <platform/gdi.h>

namespace vq::gdi {

// The stock object of a GetStockObject index, or null for an unknown index.
HGDIOBJ stock_object(int index);
// The 1 x 1 bitmap a new memory DC holds until a bitmap is selected.
HGDIOBJ default_bitmap();

} // namespace vq::gdi
