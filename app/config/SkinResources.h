// The skin in use: every bitmap, font, colour, line style and pen of the chosen skin folder and
// its skin file, loaded once at start-up and kept for the life of the process. Windows select
// these objects into their DCs but never delete them.
#pragma once

#include <platform/gdi.h>

class AppSettings;

// The skin's bitmaps, in load order; the file of each is "VQ_" + its name + ".bmp".
enum class SkinBitmap {
    Header_Background,
    Header_ContactSearch_Up,
    Header_ContactSearch_Down,
    Header_CallsFilter_Up,
    Header_CallsFilter_Down,
    Header_NewContact_Up,
    Header_NewContact_Down,
    Header_NewSim_Up,
    Header_NewSim_Down,
    Header_CategoriesOpen,
    Header_CategoriesOpen_Mask,
    ContactSearch_Background,
    CallsFilter_Background,
    CallsFilter_All_Up,
    CallsFilter_All_Down,
    CallsFilter_Missed_Up,
    CallsFilter_Missed_Down,
    CallsFilter_Outgoing_Up,
    CallsFilter_Outgoing_Down,
    CallsFilter_Incoming_Up,
    CallsFilter_Incoming_Down,
    Tabs_Background,
    Tab_Contacts_Up,
    Tab_Contacts_Down,
    Tab_Sim_Up,
    Tab_Sim_Down,
    Tab_Favorites_Up,
    Tab_Favorites_Down,
    Tab_Calls_Up,
    Tab_Calls_Down,
    List_ItemSelected,
    List_ItemChecked,
    List_ItemChecked_Mask,
    List_ItemUnChecked,
    List_ItemUnChecked_Mask,
    List_ItemChecked2,
    List_ItemChecked2_Mask,
    List_DefaultPeople,
    List_MissedCall,
    List_IncomingCall,
    List_OutgoingCall,
    List_MissedCall_Note,
    List_IncomingCall_Note,
    List_OutgoingCall_Note,
    List_CallMobile,
    List_CallHome,
    List_CallWork,
    List_SendMessage,
    List_SendEmail,
    List_Im,
    List_Url,
    List_Favorite,
    List_Note,
    List_Categories_All,
    List_Categories_None,
    Header_CCard_Background,
    Header_CCard_DefaultPeople,
    Header_CCard_PhotoBackground_Up,
    Header_CCard_PhotoBackground_Down,
    Tab_CCard_Card_Up,
    Tab_CCard_Card_Down,
    Tab_CCard_Calls_Up,
    Tab_CCard_Calls_Down,
    Menu_TopImg,
    Menu_TopImg_Mask,
    Menu_SubMenuIcon_Up,
    Menu_SubMenuIcon_Up_Mask,
    Menu_SubMenuIcon_Down,
    Menu_SubMenuIcon_Down_Mask,
    Menu_ItemSelected,
    MsgBox_Background,
    MsgBox_Background_Mask,
    MsgBox_Btn_Up,
    MsgBox_Btn_Down,
    MsgBox_Btn_Selected,
    MsgBox_Icon_Error,
    MsgBox_Icon_Question,
    MsgBox_Icon_Warning,
    MsgBox_Icon_Information,
    Count
};
constexpr int SKIN_BITMAP_COUNT = static_cast<int>(SkinBitmap::Count); // 79

class SkinResources {
public:
    SkinResources();
    virtual ~SkinResources();
    SkinResources(const SkinResources&) = delete;
    SkinResources& operator=(const SkinResources&) = delete;

    // Loads the bitmaps, the fixed fonts and the defaults, then the skin file; false when the
    // skin file could not be read (the defaults and the bitmaps found stay in force) or a bitmap
    // was too large to load.
    bool Load(const AppSettings& settings);

    HBITMAP Bitmap(SkinBitmap which) const { return m_bitmaps[static_cast<int>(which)]; }
    // The bitmap's name: its file is "VQ_" + name + ".bmp" in the skin folder.
    static const char* BitmapName(SkinBitmap which);

    // The about window's fixed fonts and colours.
    HFONT aboutTitleFont = nullptr;
    COLORREF aboutTitleColor = 0;
    HFONT aboutLineFont = nullptr;
    COLORREF aboutLineColor = 0;

    // One field per skin key, named after the key, in the order of the skin file's keys.
    HFONT skin_header_font = nullptr;
    COLORREF skin_header_font_color = 0;
    HFONT skin_header_ccard_font = nullptr;
    COLORREF skin_header_ccard_font_color = 0;
    HFONT skin_header2_ccard_font = nullptr;
    COLORREF skin_header2_ccard_font_color = 0;
    HFONT skin_contactsearch_font = nullptr;
    COLORREF skin_contactsearch_font_color = 0;
    COLORREF skin_contactsearch_selected_font_color = 0;
    COLORREF skin_contactsearch_cell_selected_color = 0;
    HFONT skin_list_primary_font = nullptr;
    COLORREF skin_list_primary_font_color = 0;
    HFONT skin_list_secondary_font = nullptr;
    COLORREF skin_list_secondary_font_color = 0;
    COLORREF skin_list_selected_font_color = 0;
    COLORREF skin_list_disabled_font_color = 0;
    COLORREF skin_list_item_separator_color = 0;
    int skin_list_item_separator_style = 0;
    HPEN listSeparatorPen = nullptr;
    COLORREF skin_list_item_selected_color = 0;
    COLORREF skin_list_item_checked_color = 0;
    COLORREF skin_list_top_color = 0;
    COLORREF skin_list_bot_color = 0;
    COLORREF skin_list_top_selectionmode_color = 0;
    COLORREF skin_list_bot_selectionmode_color = 0;
    COLORREF skin_list_scrollbar_color = 0;
    HFONT skin_menu_primary_font = nullptr;
    COLORREF skin_menu_primary_font_color = 0;
    HFONT skin_menu_secondary_font = nullptr;
    COLORREF skin_menu_secondary_font_color = 0;
    COLORREF skin_menu_selected_font_color = 0;
    COLORREF skin_menu_disabled_font_color = 0;
    COLORREF skin_menu_item_separator_color = 0;
    int skin_menu_item_separator_style = 0;
    HPEN menuSeparatorPen = nullptr;
    COLORREF skin_menu_item_selected_color = 0;
    COLORREF skin_menu_top_color = 0;
    COLORREF skin_menu_bot_color = 0;
    COLORREF skin_menu_scrollbar_color = 0;
    HFONT skin_msgbox_caption_font = nullptr;
    COLORREF skin_msgbox_caption_font_color = 0;
    HFONT skin_msgbox_text_font = nullptr;
    COLORREF skin_msgbox_text_font_color = 0;
    HFONT skin_msgbox_btn_font = nullptr;
    COLORREF skin_msgbox_btn_font_color = 0;
    COLORREF skin_msgbox_btn_selected_font_color = 0;
    COLORREF skin_item_images_back_color = 0;
    COLORREF skin_item_images_border_color = 0;
    int skin_item_images_border_style = 0;
    HPEN imageBorderPen = nullptr;

    static constexpr int KEY_COUNT = 47;
    // The skin key of that index in the file's search order ("skin_header_font").
    static const char* KeyName(int index);

private:
    void Release();
    void BuildValues();
    void ReleaseValues();

    HBITMAP m_bitmaps[SKIN_BITMAP_COUNT] = {};
    // The skin file after conversion, and where each key's value starts in it (as the language
    // strings keep theirs).
    WCHAR m_text[8192 + 1] = {};
    LPCWSTR m_values[KEY_COUNT] = {};
};
