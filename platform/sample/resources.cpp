// The sample program's resources: the soft-key menu-bar layout (RCDATA 300).
#include "resources.h"

#include <platform/shell.h>

namespace sample {

namespace {

// 16-bit little-endian words: menu id, button count, then per button the image, command, state,
// style, string id, 0 and the sub-menu (NOMENU).
#define VQ_WORD(w) static_cast<BYTE>((w)&0xFF), static_cast<BYTE>(((w) >> 8) & 0xFF)
constexpr BYTE menu_bar_layout[] = {
    VQ_WORD(0),
    VQ_WORD(2),
    VQ_WORD(I_IMAGENONE),
    VQ_WORD(left_soft_key),
    VQ_WORD(TBSTATE_ENABLED),
    VQ_WORD(TBSTYLE_AUTOSIZE),
    VQ_WORD(400),
    VQ_WORD(0),
    VQ_WORD(NOMENU),
    VQ_WORD(I_IMAGENONE),
    VQ_WORD(right_soft_key),
    VQ_WORD(TBSTATE_ENABLED),
    VQ_WORD(TBSTYLE_AUTOSIZE),
    VQ_WORD(401),
    VQ_WORD(0),
    VQ_WORD(NOMENU),
};
#undef VQ_WORD

} // namespace

void register_resources()
{
    static const VQ_RESOURCE table[] = {
        { RT_RCDATA, MAKEINTRESOURCEW(menu_bar_resource), menu_bar_layout, sizeof menu_bar_layout },
    };
    RegisterModuleResources(table, sizeof table / sizeof table[0]);
}

} // namespace sample
