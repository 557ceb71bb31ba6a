// Every text the user interface shows, by language key: the built-in English texts, replaced by
// those of the chosen language file. Users take a text when they draw or build something and
// never change or free it; texts stay valid until the object is destroyed.
#pragma once

#include <platform/win.h>

class AppSettings;

// The language keys, in the order they are searched for in a language file (which decides only
// which key claims a text that holds another key's name first).
enum LangKey {
    lng_header_allcontacts,
    lng_header_nocategories,
    lng_header_sim,
    lng_header_favorites,
    lng_header_all_calls,
    lng_header_missed_calls,
    lng_header_incoming_calls,
    lng_header_outgoing_calls,
    lng_header_ccard_details,
    lng_header_ccard_calls,
    lng_list_contacts_mobile,
    lng_list_contacts_business,
    lng_list_contacts_home,
    lng_list_contacts_business2,
    lng_list_contacts_home2,
    lng_list_calls_unknownpeople,
    lng_list_calls_today,
    lng_list_calls_yesterday,
    lng_list_callmobile,
    lng_list_callbusiness,
    lng_list_callbusiness2,
    lng_list_callhome,
    lng_list_callhome2,
    lng_list_callworkfax,
    lng_list_callhomefax,
    lng_list_callpager,
    lng_list_callcar,
    lng_list_callradio,
    lng_list_callassistant,
    lng_list_callcompany,
    lng_list_callother,
    lng_list_sendmessage,
    lng_list_sendemail,
    lng_list_sendemail2,
    lng_list_sendemail3,
    lng_list_im,
    lng_list_im2,
    lng_list_im3,
    lng_list_url,
    lng_list_categories,
    lng_list_birthday,
    lng_list_notes,
    lng_list_editcontact,
    lng_list_editcontactmore,
    lng_list_viewcontact,
    lng_list_viewcontactmore,
    lng_list_nocontactstodisplay,
    lng_list_nosimcontactstodisplay,
    lng_list_nofavoritestodisplay,
    lng_list_nocallstodisplay,
    lng_list_nomissedcallstodisplay,
    lng_list_noincomingcallstodisplay,
    lng_list_nooutgoingcallstodisplay,
    lng_list_nocarddetailstodisplay,
    lng_list_nocardcallstodisplay,
    lng_contactsearch_alphabet,
    lng_favoritescategory_name,
    lng_generic_ok,
    lng_generic_cancel,
    lng_generic_yes,
    lng_generic_no,
    lng_msgbox_title_multiselection,
    lng_msgbox_deletecontact,
    lng_msgbox_deletecontactselected,
    lng_msgbox_nocontacts,
    lng_msgbox_nocontactsselected,
    lng_msgbox_removefavorite,
    lng_msgbox_nofavorites,
    lng_msgbox_deletesim,
    lng_msgbox_deletesimselected,
    lng_msgbox_nosim,
    lng_msgbox_nosimselected,
    lng_msgbox_deletecall,
    lng_msgbox_deleteallcalls,
    lng_msgbox_nocalls,
    lng_msgbox_nonotesforcall,
    lng_msgbox_unableopennotescall,
    lng_msgbox_restartapp,
    lng_menu_sk1,
    lng_menu_sk2,
    lng_menu_main_contacts_sk1,
    lng_menu_main_contacts_sk2,
    lng_menu_main_contacts_item_0,
    lng_menu_main_contacts_item_1,
    lng_menu_main_contacts_item_2,
    lng_menu_main_contacts_item_3,
    lng_menu_main_contacts_item_4,
    lng_menu_main_contacts_item_5_a,
    lng_menu_main_contacts_item_5_b,
    lng_menu_main_contacts_item_6,
    lng_menu_main_contacts_item_7,
    lng_menu_main_contacts_item_8,
    lng_menu_main_contacts_item_5_subitem_0,
    lng_menu_main_contacts_item_5_subitem_1,
    lng_menu_main_sim_sk1,
    lng_menu_main_sim_sk2,
    lng_menu_main_sim_item_0,
    lng_menu_main_sim_item_1,
    lng_menu_main_sim_item_2,
    lng_menu_main_sim_item_3,
    lng_menu_main_sim_item_4_a,
    lng_menu_main_sim_item_4_b,
    lng_menu_main_sim_item_5,
    lng_menu_main_sim_item_4_subitem_0,
    lng_menu_main_sim_item_4_subitem_1,
    lng_menu_main_favorites_sk1,
    lng_menu_main_favorites_sk2,
    lng_menu_main_favorites_item_0,
    lng_menu_main_favorites_item_1,
    lng_menu_main_calls_sk1,
    lng_menu_main_calls_sk2,
    lng_menu_main_calls_item_0,
    lng_menu_main_calls_item_1,
    lng_menu_main_calls_item_2,
    lng_menu_main_calls_item_3,
    lng_menu_main_calls_item_4,
    lng_menu_main_calls_item_5,
    lng_menu_ccard_details_sk1,
    lng_menu_ccard_details_sk2,
    lng_menu_ccard_details_item_0,
    lng_menu_ccard_details_item_1,
    lng_menu_ccard_calls_sk1,
    lng_menu_ccard_calls_sk2,
    lng_optionsdlg_lbl_skin,
    lng_optionsdlg_lbl_language,
    lng_optionsdlg_lbl_contacts,
    lng_optionsdlg_che_contacts_showimages,
    lng_optionsdlg_che_contacts_singleline,
    lng_optionsdlg_lbl_favorites,
    lng_optionsdlg_che_favorites_showimages,
    lng_optionsdlg_che_favorites_singleline,
    lng_optionsdlg_lbl_emailaccount,
    lng_optionsdlg_lbl_browserpath,
    lng_optionsdlg_lbl_nameformat,
    lng_optionsdlg_cmb_nameformat_fileas,
    lng_optionsdlg_cmb_nameformat_firstlast,
    lng_optionsdlg_cmb_nameformat_lastfirst,
    lng_optionsdlg_cmb_nameformat_company,
    lng_simdlg_lbl_name,
    lng_simdlg_lbl_phonenumber1,
    // Opening a vCard file from the desktop.
    lng_msgbox_vcard_title,
    lng_msgbox_vcard_ask,
    lng_msgbox_vcard_skipped,
    lng_msgbox_vcard_empty,
    lng_msgbox_vcard_unreadable,
    lng_msgbox_vcard_notsaved,
    lng_msgbox_vcard_leftout,
    // A question's records that another program changed or deleted while it was open.
    lng_msgbox_gone_one,
    lng_msgbox_gone_some,
    // The file itself: the code page its bytes are in ("1255", "65001" for UTF-8; empty: the
    // device's ANSI code page) and the direction its language is written in ("rtl": right to
    // left, and the screens are mirrored).
    lng_codepage,
    lng_direction,
    // What a write to the SIM card did that was not asked for.
    lng_msgbox_sim_nocard,
    lng_msgbox_sim_full,
    lng_msgbox_sim_failed,
    lng_msgbox_sim_numbertoolong,
    lng_msgbox_sim_namecut,
    lng_msgbox_sim_toolong_some,
    lng_msgbox_sim_namecut_some,
    lng_msgbox_sim_full_some,
    lng_msgbox_sim_failed_some,
    LANG_KEY_COUNT
};

constexpr int LANGUAGE_BUFFER_CHARS = 8192;

constexpr int MULTISELECTION_TITLE_MAX = 63; // characters, without the terminator

// The caption of the question that deletes the marked rows: `pattern` (the text of
// lng_msgbox_title_multiselection) with its first "%d" replaced by `count` in decimal, every other
// character, other "%" sequences included, unchanged; cut to fit `size` units (at most 63
// characters are kept).
void FormatMultiSelectionTitle(LPCWSTR pattern, int count, WCHAR* out, int size);

class LanguageStrings {
public:
    LanguageStrings();
    virtual ~LanguageStrings();
    LanguageStrings(const LanguageStrings&) = delete;
    LanguageStrings& operator=(const LanguageStrings&) = delete;

    // Sets every built-in default, then reads the language file named by the settings; false
    // when the file could not be read (every text is then the English default).
    bool Load(const AppSettings& settings);

    LPCWSTR Get(LangKey key) const { return m_texts[key]; }
    // The language is written right to left (lng_direction is "rtl").
    bool RightToLeft() const;

    // The key as a language file writes it ("lng_generic_ok").
    static const char* KeyName(LangKey key);

private:
    void SetDefaults();

    LPCWSTR m_texts[LANG_KEY_COUNT] = {};
    WCHAR m_buffer[LANGUAGE_BUFFER_CHARS + 1] = {};
};
