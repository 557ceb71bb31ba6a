// Pending rows written out where a drawing reaches them, each in its one colour across the bitmap.
#include "gdi/pending_rows.h"

#include "gdi/raster.h"

#include <algorithm>

namespace vq::gdi {

void PendingRows::start(int height, std::uint32_t colour)
{
    m_rows.assign(static_cast<std::size_t>(height), Row { colour, true });
    m_top = 0;
    m_bottom = height;
}

void PendingRows::write(const Surface& surface, int top, int bottom)
{
    top = std::max(top, m_top);
    bottom = std::min(bottom, m_bottom);
    if (top >= bottom)
        return;
    for (int y = top; y < bottom; ++y)
        if (Row& row = m_rows[static_cast<std::size_t>(y)]; row.pending) {
            fill_pixels(surface.row(y), row.colour, surface.width);
            row.pending = false;
        }
    // Only the ends are trimmed: writing rows 3 to 5 of 10 leaves the bounds at 0 and 10, and the
    // flags mark the gap.
    while (m_top < m_bottom && !m_rows[static_cast<std::size_t>(m_top)].pending)
        ++m_top;
    while (m_bottom > m_top && !m_rows[static_cast<std::size_t>(m_bottom - 1)].pending)
        --m_bottom;
    // Frees the row table once nothing is pending.
    if (empty())
        m_rows = {};
}

} // namespace vq::gdi
