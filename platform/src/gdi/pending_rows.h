// Rows of a bitmap that each hold one colour across their width and are not yet written: all of a
// new compatible bitmap (black), then the rows that whole-row fills and vertical gradients paint.
// A call writes out the pending rows it reaches before it draws (PixelScope, dib.h), and a fill of
// whole rows only changes their colour. A list paints its background and then its rows in turn,
// so each band is written just before it is drawn on, while the cache still holds it, and a band
// filled twice (a selected row) is written once.
#pragma once

#include "gdi/surface.h"

#include <cstdint>
#include <vector>

namespace vq::gdi {

class PendingRows {
public:
    // All `height` rows pending in `colour`.
    void start(int height, std::uint32_t colour);
    bool empty() const { return m_top >= m_bottom; }
    // Writes out the pending rows among [top, bottom) of `surface`.
    void write(const Surface& surface, int top, int bottom);
    // Row y is to be `colour` across its width: true when it is pending and now holds that colour,
    // false when it is written already, for the caller to fill.
    bool recolour(int y, std::uint32_t colour)
    {
        if (!is_pending(y))
            return false;
        m_rows[static_cast<std::size_t>(y)].colour = colour;
        return true;
    }
    // The colour of row y while it is pending, else null.
    const std::uint32_t* colour(int y) const
    {
        return is_pending(y) ? &m_rows[static_cast<std::size_t>(y)].colour : nullptr;
    }

private:
    bool is_pending(int y) const { return y >= m_top && y < m_bottom && m_rows[static_cast<std::size_t>(y)].pending; }

    struct Row {
        std::uint32_t colour;
        bool pending;
    };
    std::vector<Row> m_rows;
    int m_top = 0, m_bottom = 0; // every pending row lies in [m_top, m_bottom)
};

} // namespace vq::gdi
