// The stock object table: index, type and colour of each, created on first use.
#include "gdi/stock.h"

#include "gdi/font.h"
#include "gdi/objects.h"

#include <array>

namespace vq::gdi {
namespace {

// Table rows describe the stock objects, and stock_object turns a row into a handle when its index
// is first asked for, keeping that handle in a static array parallel to the table so that later
// calls return the same one. make_stock builds the object by kind, marks it as stock and registers
// it through insert_object. default_bitmap follows the same steps for a bitmap that has no index,
// and GetStockObject just forwards.
enum class StockKind { brush, hollow_brush, pen, null_pen, font };

struct StockEntry {
    int index;
    StockKind kind;
    COLORREF color;
};

constexpr StockEntry k_stock[] = {
    { WHITE_BRUSH, StockKind::brush, RGB(255, 255, 255) },
    { LTGRAY_BRUSH, StockKind::brush, RGB(192, 192, 192) },
    { GRAY_BRUSH, StockKind::brush, RGB(128, 128, 128) },
    { DKGRAY_BRUSH, StockKind::brush, RGB(64, 64, 64) },
    { BLACK_BRUSH, StockKind::brush, RGB(0, 0, 0) },
    { NULL_BRUSH, StockKind::hollow_brush, 0 },
    { WHITE_PEN, StockKind::pen, RGB(255, 255, 255) },
    { BLACK_PEN, StockKind::pen, RGB(0, 0, 0) },
    { NULL_PEN, StockKind::null_pen, 0 },
    { SYSTEM_FONT, StockKind::font, 0 },
};

constexpr int k_system_font_height = 16;

HGDIOBJ make_stock(const StockEntry& e)
{
    std::shared_ptr<Object> object;
    // The type goes to insert_object separately from the object, so it must match the case taken;
    // the brush cases rely on this initial value.
    ObjectType type = ObjectType::brush;
    switch (e.kind) {
    case StockKind::brush:
    case StockKind::hollow_brush: {
        auto brush = std::make_shared<Brush>();
        brush->hollow = e.kind == StockKind::hollow_brush;
        // A hollow brush gets a one-pixel pattern too, so the pattern is not empty for either
        // kind.
        brush->pattern = { to_pixel(e.color) };
        object = brush;
        break;
    }
    case StockKind::pen:
    case StockKind::null_pen: {
        auto pen = std::make_shared<Pen>();
        pen->style = e.kind == StockKind::null_pen ? PS_NULL : PS_SOLID;
        pen->color = to_pixel(e.color);
        object = pen;
        type = ObjectType::pen;
        break;
    }
    case StockKind::font: {
        LOGFONTW lf {};
        lf.lfHeight = k_system_font_height;
        lf.lfWeight = FW_NORMAL;
        object = make_font(lf);
        type = ObjectType::font;
        break;
    }
    }
    if (!object)
        return nullptr;
    object->stock = true;
    return insert_object(type, std::move(object));
}

} // namespace

HGDIOBJ stock_object(int index)
{
    static std::array<HGDIOBJ, std::size(k_stock)> made {};
    for (std::size_t i = 0; i < std::size(k_stock); ++i) {
        if (k_stock[i].index != index)
            continue;
        // Null marks an entry not made yet. If make_stock returns null, the slot stays null and
        // the next call tries again.
        if (!made[i])
            made[i] = make_stock(k_stock[i]);
        return made[i];
    }
    return nullptr;
}

HGDIOBJ default_bitmap()
{
    static HGDIOBJ bitmap = [] {
        auto b = make_bitmap(1, 1);
        b->stock = true;
        return insert_object(ObjectType::bitmap, b);
    }();
    return bitmap;
}

} // namespace vq::gdi

HGDIOBJ GetStockObject(int index) { return vq::gdi::stock_object(index); }
