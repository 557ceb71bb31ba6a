// Fuzz target: the bytes of a skin file through conversion, key location and the font, colour
// and style parsers. Colours never keep high bits; face names always end within their field.
#include "config/KeyValueText.h"
#include "config/SkinResources.h"
#include "config/SkinValues.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static WCHAR buffer[vq::config::KEY_VALUE_MAX_BYTES + 1];
    int count = size > std::size_t(vq::config::KEY_VALUE_MAX_BYTES) ? vq::config::KEY_VALUE_MAX_BYTES : int(size);
    vq::config::convert_text(reinterpret_cast<const char*>(data), count, buffer);
    constexpr int n = SkinResources::KEY_COUNT;
    LPCWSTR values[n];
    for (LPCWSTR& value : values)
        value = u"28,Face,true,false";
    vq::config::locate_keys(buffer, SkinResources::KeyName, n, values);
    for (int k = 0; k < n; ++k) {
        vq::config::FontValue font = vq::config::parse_font(values[k]);
        bool terminated = false;
        for (WCHAR c : font.face)
            terminated = terminated || c == 0;
        if (!terminated || (vq::config::parse_colour(values[k]) >> 24) != 0)
            std::abort();
        vq::config::parse_decimal(values[k]);
    }
    return 0;
}
