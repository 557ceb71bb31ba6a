// The skin: its bitmaps loaded from the skin folder, and the fonts, colours, line styles and pens
// of its skin file (built-in defaults for every key the file does not give).
#include "config/SkinResources.h"

#include "MUtils/Text.h"
#include "config/AppSettings.h"
#include "config/KeyValueText.h"
#include "config/SkinValues.h"

#include <platform/shell.h>

namespace {

// Fills a SkinResources object from two tables: bitmap names in SkinBitmap order, and skin keys
// that tie a text value to the member it sets. Load drops whatever was held, loads the bitmaps,
// builds a full set of values from the defaults, and rebuilds that set once the skin file has been
// read. m_values carries the text between these steps, one pointer per key. BuildValues overwrites
// handles without deleting them, so ReleaseValues has to run before it. The object owns the GDI
// objects it creates, and its destructor deletes them.
const char* const kBitmapNames[SKIN_BITMAP_COUNT] = {
    "Header_Background",
    "Header_ContactSearch_Up",
    "Header_ContactSearch_Down",
    "Header_CallsFilter_Up",
    "Header_CallsFilter_Down",
    "Header_NewContact_Up",
    "Header_NewContact_Down",
    "Header_NewSim_Up",
    "Header_NewSim_Down",
    "Header_CategoriesOpen",
    "Header_CategoriesOpen_Mask",
    "ContactSearch_Background",
    "CallsFilter_Background",
    "CallsFilter_All_Up",
    "CallsFilter_All_Down",
    "CallsFilter_Missed_Up",
    "CallsFilter_Missed_Down",
    "CallsFilter_Outgoing_Up",
    "CallsFilter_Outgoing_Down",
    "CallsFilter_Incoming_Up",
    "CallsFilter_Incoming_Down",
    "Tabs_Background",
    "Tab_Contacts_Up",
    "Tab_Contacts_Down",
    "Tab_Sim_Up",
    "Tab_Sim_Down",
    "Tab_Favorites_Up",
    "Tab_Favorites_Down",
    "Tab_Calls_Up",
    "Tab_Calls_Down",
    "List_ItemSelected",
    "List_ItemChecked",
    "List_ItemChecked_Mask",
    "List_ItemUnChecked",
    "List_ItemUnChecked_Mask",
    "List_ItemChecked2",
    "List_ItemChecked2_Mask",
    "List_DefaultPeople",
    "List_MissedCall",
    "List_IncomingCall",
    "List_OutgoingCall",
    "List_MissedCall_Note",
    "List_IncomingCall_Note",
    "List_OutgoingCall_Note",
    "List_CallMobile",
    "List_CallHome",
    "List_CallWork",
    "List_SendMessage",
    "List_SendEmail",
    "List_Im",
    "List_Url",
    "List_Favorite",
    "List_Note",
    "List_Categories_All",
    "List_Categories_None",
    "Header_CCard_Background",
    "Header_CCard_DefaultPeople",
    "Header_CCard_PhotoBackground_Up",
    "Header_CCard_PhotoBackground_Down",
    "Tab_CCard_Card_Up",
    "Tab_CCard_Card_Down",
    "Tab_CCard_Calls_Up",
    "Tab_CCard_Calls_Down",
    "Menu_TopImg",
    "Menu_TopImg_Mask",
    "Menu_SubMenuIcon_Up",
    "Menu_SubMenuIcon_Up_Mask",
    "Menu_SubMenuIcon_Down",
    "Menu_SubMenuIcon_Down_Mask",
    "Menu_ItemSelected",
    "MsgBox_Background",
    "MsgBox_Background_Mask",
    "MsgBox_Btn_Up",
    "MsgBox_Btn_Down",
    "MsgBox_Btn_Selected",
    "MsgBox_Icon_Error",
    "MsgBox_Icon_Question",
    "MsgBox_Icon_Warning",
    "MsgBox_Icon_Information",
};

// One skin key: a font, a colour, or a line style with the pen made from it in the colour of the
// key before it.
struct SkinKey {
    // Also the text looked for in the skin file, handed out through KeyName.
    const char* name;
    // Written in the same format as the file's value, so defaults and file values go through the
    // same parsers.
    LPCWSTR fallback;
    // The member pointers decide how BuildValues treats the row: a font row sets just this one, a
    // colour row just colour, and a line style row sets colour, style and pen together.
    HFONT SkinResources::*font;
    // In a line style row this names a colour that is read for the pen, not one that the row sets.
    COLORREF SkinResources::*colour;
    int SkinResources::*style;
    // Set exactly where style is set; BuildValues relies on that when it stores the new pen
    // without a check of its own.
    HPEN SkinResources::*pen;
};

const SkinKey kKeys[SkinResources::KEY_COUNT] = {
    { "skin_header_font", u"42,HelveticaNeue LT 35 Thin,false,false", &SkinResources::skin_header_font, nullptr,
      nullptr, nullptr },
    { "skin_header_font_color", u"3355443", nullptr, &SkinResources::skin_header_font_color, nullptr, nullptr },
    { "skin_header_ccard_font", u"36,HelveticaNeue LT 35 Thin,false,false", &SkinResources::skin_header_ccard_font,
      nullptr, nullptr, nullptr },
    { "skin_header_ccard_font_color", u"3355443", nullptr, &SkinResources::skin_header_ccard_font_color, nullptr,
      nullptr },
    { "skin_header2_ccard_font", u"28,HelveticaNeue LT 35 Thin,false,false", &SkinResources::skin_header2_ccard_font,
      nullptr, nullptr, nullptr },
    { "skin_header2_ccard_font_color", u"3355443", nullptr, &SkinResources::skin_header2_ccard_font_color, nullptr,
      nullptr },
    { "skin_contactsearch_font", u"40,HelveticaNeue LT 35 Thin,false,false", &SkinResources::skin_contactsearch_font,
      nullptr, nullptr, nullptr },
    { "skin_contactsearch_font_color", u"3355443", nullptr, &SkinResources::skin_contactsearch_font_color, nullptr,
      nullptr },
    { "skin_contactsearch_selected_font_color", u"16777215", nullptr,
      &SkinResources::skin_contactsearch_selected_font_color, nullptr, nullptr },
    { "skin_contactsearch_cell_selected_color", u"41562", nullptr,
      &SkinResources::skin_contactsearch_cell_selected_color, nullptr, nullptr },
    { "skin_list_primary_font", u"28,HelveticaNeue LT 55 Roman,true,false", &SkinResources::skin_list_primary_font,
      nullptr, nullptr, nullptr },
    { "skin_list_primary_font_color", u"0", nullptr, &SkinResources::skin_list_primary_font_color, nullptr, nullptr },
    { "skin_list_secondary_font", u"26,HelveticaNeue LT 55 Roman,false,false", &SkinResources::skin_list_secondary_font,
      nullptr, nullptr, nullptr },
    { "skin_list_secondary_font_color", u"3355443", nullptr, &SkinResources::skin_list_secondary_font_color, nullptr,
      nullptr },
    { "skin_list_selected_font_color", u"16777215", nullptr, &SkinResources::skin_list_selected_font_color, nullptr,
      nullptr },
    { "skin_list_disabled_font_color", u"13421772", nullptr, &SkinResources::skin_list_disabled_font_color, nullptr,
      nullptr },
    { "skin_list_item_separator_color", u"10526880", nullptr, &SkinResources::skin_list_item_separator_color, nullptr,
      nullptr },
    { "skin_list_item_separator_style", u"1", nullptr, &SkinResources::skin_list_item_separator_color,
      &SkinResources::skin_list_item_separator_style, &SkinResources::listSeparatorPen },
    { "skin_list_item_selected_color", u"41562", nullptr, &SkinResources::skin_list_item_selected_color, nullptr,
      nullptr },
    { "skin_list_item_checked_color", u"13290186", nullptr, &SkinResources::skin_list_item_checked_color, nullptr,
      nullptr },
    { "skin_list_top_color", u"16777215", nullptr, &SkinResources::skin_list_top_color, nullptr, nullptr },
    { "skin_list_bot_color", u"16777215", nullptr, &SkinResources::skin_list_bot_color, nullptr, nullptr },
    { "skin_list_top_selectionmode_color", u"14540253", nullptr, &SkinResources::skin_list_top_selectionmode_color,
      nullptr, nullptr },
    { "skin_list_bot_selectionmode_color", u"14540253", nullptr, &SkinResources::skin_list_bot_selectionmode_color,
      nullptr, nullptr },
    { "skin_list_scrollbar_color", u"3355443", nullptr, &SkinResources::skin_list_scrollbar_color, nullptr, nullptr },
    { "skin_menu_primary_font", u"32,HelveticaNeue LT 55 Roman,false,false", &SkinResources::skin_menu_primary_font,
      nullptr, nullptr, nullptr },
    { "skin_menu_primary_font_color", u"0", nullptr, &SkinResources::skin_menu_primary_font_color, nullptr, nullptr },
    { "skin_menu_secondary_font", u"26,HelveticaNeue LT 55 Roman,false,false", &SkinResources::skin_menu_secondary_font,
      nullptr, nullptr, nullptr },
    { "skin_menu_secondary_font_color", u"3355443", nullptr, &SkinResources::skin_menu_secondary_font_color, nullptr,
      nullptr },
    { "skin_menu_selected_font_color", u"16777215", nullptr, &SkinResources::skin_menu_selected_font_color, nullptr,
      nullptr },
    { "skin_menu_disabled_font_color", u"13421772", nullptr, &SkinResources::skin_menu_disabled_font_color, nullptr,
      nullptr },
    { "skin_menu_item_separator_color", u"10526880", nullptr, &SkinResources::skin_menu_item_separator_color, nullptr,
      nullptr },
    { "skin_menu_item_separator_style", u"1", nullptr, &SkinResources::skin_menu_item_separator_color,
      &SkinResources::skin_menu_item_separator_style, &SkinResources::menuSeparatorPen },
    { "skin_menu_item_selected_color", u"41562", nullptr, &SkinResources::skin_menu_item_selected_color, nullptr,
      nullptr },
    { "skin_menu_top_color", u"16777215", nullptr, &SkinResources::skin_menu_top_color, nullptr, nullptr },
    { "skin_menu_bot_color", u"16777215", nullptr, &SkinResources::skin_menu_bot_color, nullptr, nullptr },
    { "skin_menu_scrollbar_color", u"3355443", nullptr, &SkinResources::skin_menu_scrollbar_color, nullptr, nullptr },
    { "skin_msgbox_caption_font", u"36,HelveticaNeue LT 35 Thin,false,false", &SkinResources::skin_msgbox_caption_font,
      nullptr, nullptr, nullptr },
    { "skin_msgbox_caption_font_color", u"16777215", nullptr, &SkinResources::skin_msgbox_caption_font_color, nullptr,
      nullptr },
    { "skin_msgbox_text_font", u"28,HelveticaNeue LT 55 Roman,false,false", &SkinResources::skin_msgbox_text_font,
      nullptr, nullptr, nullptr },
    { "skin_msgbox_text_font_color", u"3355443", nullptr, &SkinResources::skin_msgbox_text_font_color, nullptr,
      nullptr },
    { "skin_msgbox_btn_font", u"36,HelveticaNeue LT 55 Roman,false,false", &SkinResources::skin_msgbox_btn_font,
      nullptr, nullptr, nullptr },
    { "skin_msgbox_btn_font_color", u"3355443", nullptr, &SkinResources::skin_msgbox_btn_font_color, nullptr, nullptr },
    { "skin_msgbox_btn_selected_font_color", u"0", nullptr, &SkinResources::skin_msgbox_btn_selected_font_color,
      nullptr, nullptr },
    { "skin_item_images_back_color", u"16777215", nullptr, &SkinResources::skin_item_images_back_color, nullptr,
      nullptr },
    { "skin_item_images_border_color", u"12303291", nullptr, &SkinResources::skin_item_images_border_color, nullptr,
      nullptr },
    { "skin_item_images_border_style", u"0", nullptr, &SkinResources::skin_item_images_border_color,
      &SkinResources::skin_item_images_border_style, &SkinResources::imageBorderPen },
};

// 24 characters long, so it fits the 31 that a face name may have before its terminator.
constexpr LPCWSTR kAboutFace = u"HelveticaNeue LT 55 Thin";

// Makes a font from fixed values through the same create_skin_font as the skin's own fonts, so the
// two kinds differ just in size, face and weight. The caller owns the handle; Load stores it in a
// member that Release deletes.
HFONT about_font(int size, bool bold)
{
    vq::config::FontValue font_value;
    font_value.size = size;
    font_value.bold = bold;
    CopyText(font_value.face, LF_FACESIZE, kAboutFace);
    return vq::config::create_skin_font(font_value);
}

} // namespace

// The member initialisers leave every handle null, so an object that never ran Load can be
// destroyed without trouble.
SkinResources::SkinResources() = default;

// Windows must have deselected these fonts, pens and bitmaps from their DCs by now, because GDI
// does not properly delete an object that is still selected.
SkinResources::~SkinResources() { Release(); }

// Indexes without a range check, so Count itself must not be passed. The names have to stay in the
// order of the enum, or a bitmap would be loaded from another one's file.
const char* SkinResources::BitmapName(SkinBitmap which) { return kBitmapNames[static_cast<int>(which)]; }

// Valid for 0 to KEY_COUNT - 1. Load passes this function to locate_keys, which gets at the
// file-local key table that way.
const char* SkinResources::KeyName(int index) { return kKeys[index].name; }

// Returns the object to its empty state. Every handle is set to null after deletion, so a second
// call, such as the destructor's after an earlier Load, does not delete anything twice. Handles
// copied out through Bitmap or the public fields are dead afterwards and must be fetched again.
void SkinResources::Release()
{
    for (HBITMAP& bitmap : m_bitmaps) {
        if (bitmap)
            DeleteObject(bitmap);
        bitmap = nullptr;
    }
    if (aboutTitleFont)
        DeleteObject(aboutTitleFont);
    if (aboutLineFont)
        DeleteObject(aboutLineFont);
    aboutTitleFont = aboutLineFont = nullptr;
    ReleaseValues();
}

// Deletes just the objects made from keys, leaving the bitmaps and the about fonts alone, so Load
// can swap the values without loading the images again. Colours and styles are plain numbers and
// keep their old values until BuildValues writes them.
void SkinResources::ReleaseValues()
{
    for (const SkinKey& key : kKeys) {
        // The first test asks whether this row is a font at all, the second whether the font has
        // been created.
        if (key.font && this->*key.font) {
            DeleteObject(this->*key.font);
            this->*key.font = nullptr;
        }
        if (key.pen && this->*key.pen) {
            DeleteObject(this->*key.pen);
            this->*key.pen = nullptr;
        }
    }
}

// Turns each text in m_values into its member. Every entry must point to text, and the fonts and
// pens must have been released before, or their old handles would leak.
void SkinResources::BuildValues()
{
    for (int i = 0; i < KEY_COUNT; ++i) {
        const SkinKey& key = kKeys[i];
        LPCWSTR text = m_values[i];
        if (key.font) {
            // The default "42,HelveticaNeue LT 35 Thin,false,false" becomes a font of height 42 in
            // that face, of regular weight and upright.
            this->*key.font = vq::config::create_skin_font(vq::config::parse_font(text));
        } else if (key.style) {
            // Style has to be tested before colour, because a line style row has a colour member
            // too and would otherwise overwrite it with the style number.
            this->*key.style = vq::config::parse_decimal(text);
            // The pen is one pixel wide, which the dashed and dotted GDI styles need: style 1
            // gives dashes, while a wider pen would be drawn solid. The colour was set by an
            // earlier pass of this loop.
            this->*key.pen = CreatePen(this->*key.style, 1, this->*key.colour);
        } else {
            // The value is a COLORREF with red in the low byte: 41562 is 0x00A25A, so red 90,
            // green 162 and blue 0.
            this->*key.colour = vq::config::parse_colour(text);
        }
    }
}

bool SkinResources::Load(const AppSettings& settings)
{
    Release();
    // A bitmap too large to load (a few screens, however small its file) fails the skin as its file
    // would; one that is missing or damaged is left out silently.
    bool bitmapsFit = true;
    for (int i = 0; i < SKIN_BITMAP_COUNT; ++i) {
        WCHAR path[SETTINGS_TEXT_MAX + 1];
        CopyText(path, SETTINGS_TEXT_MAX + 1, settings.skinFolder);
        AppendText(path, SETTINGS_TEXT_MAX + 1, u"VQ_");
        WCHAR name[64] = {};
        for (int k = 0; kBitmapNames[i][k] && k < 63; ++k)
            name[k] = static_cast<WCHAR>(kBitmapNames[i][k]);
        AppendText(path, SETTINGS_TEXT_MAX + 1, name);
        AppendText(path, SETTINGS_TEXT_MAX + 1, u".bmp");
        m_bitmaps[i] = SHLoadImageFile(path);
        if (!m_bitmaps[i] && GetLastError() == ERROR_NOT_ENOUGH_MEMORY)
            bitmapsFit = false;
    }
    aboutTitleFont = about_font(38, true);
    aboutTitleColor = 0;
    aboutLineFont = about_font(28, false);
    aboutLineColor = 0;

    for (int i = 0; i < KEY_COUNT; ++i)
        m_values[i] = kKeys[i].fallback;
    BuildValues();

    if (!vq::config::read_key_value_file(settings.skinFilePath, m_text))
        return false;
    vq::config::locate_keys(m_text, KeyName, KEY_COUNT, m_values);
    ReleaseValues();
    BuildValues();
    return bitmapsFit;
}
