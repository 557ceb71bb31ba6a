// The executable's resource table. The pictures are the build's byte arrays made from
// app/resources/art; an RT_BITMAP entry holds a whole .bmp file, the group icon a whole .ico file.
#include "resources/Resources.h"

#include "resources/Dialogs.h"

#include "common/Messages.h"

#include <platform/shell.h>

#include <iterator>

#define VQ_PICTURE(stem)                        \
    extern const unsigned char vq_res_##stem[]; \
    extern const std::size_t vq_res_##stem##_size;
VQ_PICTURE(bitmap_200)
VQ_PICTURE(bitmap_201)
VQ_PICTURE(bitmap_220)
VQ_PICTURE(bitmap_221)
VQ_PICTURE(bitmap_222)
VQ_PICTURE(bitmap_223)
VQ_PICTURE(bitmap_224)
VQ_PICTURE(bitmap_225)
VQ_PICTURE(bitmap_226)
VQ_PICTURE(bitmap_227)
VQ_PICTURE(bitmap_228)
VQ_PICTURE(bitmap_229)
VQ_PICTURE(bitmap_230)
VQ_PICTURE(bitmap_231)
VQ_PICTURE(bitmap_232)
VQ_PICTURE(bitmap_233)
VQ_PICTURE(icon_10)
#undef VQ_PICTURE

namespace {

constexpr BYTE lo(int word) { return static_cast<BYTE>(word & 0xFF); }
constexpr BYTE hi(int word) { return static_cast<BYTE>((word >> 8) & 0xFF); }
#define VQ_WORD(w) lo(w), hi(w)

// The soft-key layout: menu id 0, two buttons, each image, command, state, style, string id, 0,
// sub-menu; 16-bit little-endian words.
const BYTE kMenuBar[] = {
    VQ_WORD(0),
    VQ_WORD(2),
    VQ_WORD(I_IMAGENONE),
    VQ_WORD(IDM_SOFTKEY_LEFT),
    VQ_WORD(TBSTATE_ENABLED),
    VQ_WORD(TBSTYLE_AUTOSIZE),
    VQ_WORD(IDS_SOFTKEY_LEFT),
    VQ_WORD(0),
    VQ_WORD(NOMENU),
    VQ_WORD(I_IMAGENONE),
    VQ_WORD(IDM_SOFTKEY_RIGHT),
    VQ_WORD(TBSTATE_ENABLED),
    VQ_WORD(TBSTYLE_AUTOSIZE),
    VQ_WORD(IDS_SOFTKEY_RIGHT),
    VQ_WORD(0),
    VQ_WORD(NOMENU),
};

// A 16-bit 1: the program lays itself out in device pixels and must not be scaled.
const BYTE kHiResAware[] = { VQ_WORD(1) };
#undef VQ_WORD

#define VQ_BITMAP(id)                                                                         \
    {                                                                                         \
        RT_BITMAP, MAKEINTRESOURCEW(id), vq_res_bitmap_##id, DWORD(vq_res_bitmap_##id##_size) \
    }

const VQ_RESOURCE kResources[] = {
    { RT_RCDATA, MAKEINTRESOURCEW(IDR_MENUBAR), kMenuBar, DWORD(sizeof kMenuBar) },
    { RT_DIALOG, MAKEINTRESOURCEW(IDD_OPTIONS), reinterpret_cast<const BYTE*>(&g_optionsDialogTemplate),
      DWORD(sizeof(VQ_DLGTEMPLATE)) },
    { RT_DIALOG, MAKEINTRESOURCEW(IDD_SIM_ENTRY), reinterpret_cast<const BYTE*>(&g_simEntryDialogTemplate),
      DWORD(sizeof(VQ_DLGTEMPLATE)) },
    { u"CEUX", u"HI_RES_AWARE", kHiResAware, DWORD(sizeof kHiResAware) },
    { RT_GROUP_ICON, MAKEINTRESOURCEW(IDI_APP), vq_res_icon_10, DWORD(vq_res_icon_10_size) },
    VQ_BITMAP(200),
    VQ_BITMAP(201),
    VQ_BITMAP(220),
    VQ_BITMAP(221),
    VQ_BITMAP(222),
    VQ_BITMAP(223),
    VQ_BITMAP(224),
    VQ_BITMAP(225),
    VQ_BITMAP(226),
    VQ_BITMAP(227),
    VQ_BITMAP(228),
    VQ_BITMAP(229),
    VQ_BITMAP(230),
    VQ_BITMAP(231),
    VQ_BITMAP(232),
    VQ_BITMAP(233),
};
#undef VQ_BITMAP

} // namespace

void RegisterAppResources() { RegisterModuleResources(kResources, std::size(kResources)); }
