// Test helper: a canvas with a DejaVu font of its own selected, black text.
#pragma once

#include "support/canvas.h"

#include <string>

namespace vq::test {

class FontCanvas : public Canvas {
public:
    FontCanvas(int w, int h, int height, int weight = FW_MEDIUM, const std::u16string& face = u"DejaVu Sans")
        : Canvas(w, h)
    {
        LOGFONTW lf {};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        face.copy(lf.lfFaceName, LF_FACESIZE - 1);
        m_font = CreateFontIndirectW(&lf);
        m_old = SelectObject(dc(), m_font);
        SetTextColor(dc(), RGB(0, 0, 0));
    }
    ~FontCanvas()
    {
        SelectObject(dc(), m_old);
        DeleteObject(m_font);
    }
    HFONT font_handle() const { return m_font; }

private:
    HFONT m_font = nullptr;
    HGDIOBJ m_old = nullptr;
};

} // namespace vq::test
