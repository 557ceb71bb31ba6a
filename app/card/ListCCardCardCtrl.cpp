// The card's details list on the list-control template: the rows of one contact, read from the
// store in the order of the row table, each with its label, value, icon and action code.
#include "card/ListCCardCardCtrl.h"

#include "MUtils/Text.h"
#include "card/ContactCardForm.h"
#include "config/SkinResources.h"
#include "contacts/ContactOps.h"
#include "contacts/Favorites.h"
#include "contacts/StoreRefs.h"

#include <platform/locale.h>

#include <string>

namespace {

// Where a row's value comes from.
enum class Source {
    Text,        // a text property; the row exists when it is not empty
    Mobile,      // the mobile number read for the first row, again
    Instant,     // an instant-message address read by identifier; the row exists when present
    MoreNumbers, // a call row for each further number (PIMPR_MORE_NUMBERS), labelled by its kind
    Categories,  // the categories text; the favourite icon only for exactly the favourites name
    Birthday,    // the birthday as dd-MM-yyyy, for years 1901 to 2998
    Fixed,       // always; the value is a language text
};

constexpr SkinBitmap NO_ICON = SkinBitmap::Count;

struct DetailRow {
    Source source;
    LangKey label;
    ContactTextGetter get; // Text, Categories
    CEPROPID property;     // Instant, MoreNumbers
    LangKey fixedValue;    // Fixed
    SkinBitmap icon;       // NO_ICON for none
    CardAction action;
};

// The rows in the order they are read and listed.
// clang-format off
constexpr DetailRow kRows[] = {
    // source              label                   property getter                          property            fixed value               icon                          action
    { Source::Text,        lng_list_callmobile,    &IContact::get_MobileTelephoneNumber,    0,                  LANG_KEY_COUNT,           SkinBitmap::List_CallMobile,  CARD_ACTION_CALL },
    { Source::Text,        lng_list_callbusiness,  &IContact::get_BusinessTelephoneNumber,  0,                  LANG_KEY_COUNT,           SkinBitmap::List_CallWork,    CARD_ACTION_CALL },
    { Source::Text,        lng_list_callhome,      &IContact::get_HomeTelephoneNumber,      0,                  LANG_KEY_COUNT,           SkinBitmap::List_CallHome,    CARD_ACTION_CALL },
    { Source::Text,        lng_list_callbusiness2, &IContact::get_Business2TelephoneNumber, 0,                  LANG_KEY_COUNT,           SkinBitmap::List_CallWork,    CARD_ACTION_CALL },
    { Source::Text,        lng_list_callhome2,     &IContact::get_Home2TelephoneNumber,     0,                  LANG_KEY_COUNT,           SkinBitmap::List_CallHome,    CARD_ACTION_CALL },
    { Source::MoreNumbers, LANG_KEY_COUNT,         nullptr,                                 PIMPR_MORE_NUMBERS, LANG_KEY_COUNT,           NO_ICON,                      CARD_ACTION_CALL },
    { Source::Mobile,      lng_list_sendmessage,   nullptr,                                 0,                  LANG_KEY_COUNT,           SkinBitmap::List_SendMessage, CARD_ACTION_TEXT_MESSAGE },
    { Source::Text,        lng_list_sendemail,     &IContact::get_Email1Address,            0,                  LANG_KEY_COUNT,           SkinBitmap::List_SendEmail,   CARD_ACTION_EMAIL },
    { Source::Text,        lng_list_sendemail2,    &IContact::get_Email2Address,            0,                  LANG_KEY_COUNT,           SkinBitmap::List_SendEmail,   CARD_ACTION_EMAIL },
    { Source::Text,        lng_list_sendemail3,    &IContact::get_Email3Address,            0,                  LANG_KEY_COUNT,           SkinBitmap::List_SendEmail,   CARD_ACTION_EMAIL },
    { Source::Instant,     lng_list_im,            nullptr,                                 PIMPR_IM1_ADDRESS,  LANG_KEY_COUNT,           SkinBitmap::List_Im,          CARD_ACTION_INSTANT_MESSAGE },
    { Source::Instant,     lng_list_im2,           nullptr,                                 PIMPR_IM2_ADDRESS,  LANG_KEY_COUNT,           SkinBitmap::List_Im,          CARD_ACTION_INSTANT_MESSAGE },
    { Source::Instant,     lng_list_im3,           nullptr,                                 PIMPR_IM3_ADDRESS,  LANG_KEY_COUNT,           SkinBitmap::List_Im,          CARD_ACTION_INSTANT_MESSAGE },
    { Source::Text,        lng_list_url,           &IContact::get_WebPage,                  0,                  LANG_KEY_COUNT,           SkinBitmap::List_Url,         CARD_ACTION_WEB_PAGE },
    { Source::Categories,  lng_list_categories,    &IContact::get_Categories,               0,                  LANG_KEY_COUNT,           SkinBitmap::List_Favorite,    CARD_ACTION_CATEGORIES },
    { Source::Text,        lng_list_notes,         &IContact::get_Body,                     0,                  LANG_KEY_COUNT,           SkinBitmap::List_Note,        CARD_ACTION_NOTES },
    { Source::Birthday,    lng_list_birthday,      nullptr,                                 0,                  LANG_KEY_COUNT,           NO_ICON,                      CARD_ACTION_BIRTHDAY },
    { Source::Fixed,       lng_list_editcontact,   nullptr,                                 0,                  lng_list_editcontactmore, NO_ICON,                      CARD_ACTION_EDIT },
    { Source::Fixed,       lng_list_viewcontact,   nullptr,                                 0,                  lng_list_viewcontactmore, NO_ICON,                      CARD_ACTION_VIEW },
};
// clang-format on

// The labels and icons of the further numbers, by the kind the store names.
struct MoreNumberKind {
    const char16_t* kind;
    LangKey label;
    SkinBitmap icon;
};
constexpr MoreNumberKind kMoreNumbers[] = {
    { u"mobile", lng_list_callmobile, SkinBitmap::List_CallMobile },
    { u"work", lng_list_callbusiness, SkinBitmap::List_CallWork },
    { u"home", lng_list_callhome, SkinBitmap::List_CallHome },
    { u"workfax", lng_list_callworkfax, SkinBitmap::List_CallWork },
    { u"homefax", lng_list_callhomefax, SkinBitmap::List_CallHome },
    { u"pager", lng_list_callpager, SkinBitmap::List_CallMobile },
    { u"car", lng_list_callcar, SkinBitmap::List_CallMobile },
    { u"radio", lng_list_callradio, SkinBitmap::List_CallMobile },
    { u"assistant", lng_list_callassistant, SkinBitmap::List_CallWork },
    { u"company", lng_list_callcompany, SkinBitmap::List_CallWork },
    { u"other", lng_list_callother, SkinBitmap::List_CallMobile },
};

// What one build has read so far.
struct Reading {
    const ListControl& control;
    IContact* contact;
    long id;
    Held<IItem> item; // asked for at the further numbers or the first instant-message address
    std::u16string mobile;
};

LPCWSTR text_of(const ListControl& control, LangKey key)
{
    return control.language && key != LANG_KEY_COUNT ? control.language->Get(key) : u"";
}

HBITMAP icon_of(const ListControl& control, SkinBitmap icon)
{
    return control.skin && icon != NO_ICON ? control.skin->Bitmap(icon) : nullptr;
}

void add_row(const Reading& r, LangKey label, SkinBitmap icon, CardAction action, LPCWSTR value)
{
    TOUCH_ITEM row {};
    row.id = static_cast<std::int32_t>(r.id);
    row.image = icon_of(r.control, icon);
    CopyText(row.text, text_of(r.control, label));
    CopyText(row.subText, OnOneLine(value).c_str());
    row.layout = LAYOUT_TWO_LINES;
    row.imagePosition = row.imageKind = row.image ? 1 : 0;
    row.tag = action;
    row.imageFrame = 1;
    row.enabled = 1;
    r.control.List()->AddItem(row, value); // the action takes the value whole
}

void add_row(const Reading& r, const DetailRow& def, LPCWSTR value, bool withIcon)
{
    add_row(r, def.label, withIcon ? def.icon : NO_ICON, def.action, value);
}

// A call row for each "KIND<TAB>NUMBER" line of the store's further numbers.
void add_more_numbers(const Reading& r, const DetailRow& def, std::u16string_view numbers)
{
    for (size_t at = 0; at < numbers.size();) {
        size_t end = std::min(numbers.find(u'\n', at), numbers.size());
        std::u16string_view line = numbers.substr(at, end - at);
        at = end + 1;
        size_t tab = line.find(u'\t');
        if (tab == std::u16string_view::npos)
            continue;
        const MoreNumberKind* kind = &kMoreNumbers[std::size(kMoreNumbers) - 1];
        for (const MoreNumberKind& k : kMoreNumbers)
            if (line.substr(0, tab) == k.kind)
                kind = &k;
        add_row(r, kind->label, kind->icon, def.action, std::u16string(line.substr(tab + 1)).c_str());
    }
}

// The property, when the store has it: a text value whose not-found flag is clear.
HRESULT read_text_property(IItem* item, CEPROPID property, std::u16string& address, bool& present)
{
    present = false;
    CEPROPVAL* values = nullptr;
    ULONG size = 0;
    HRESULT hr = item->GetProps(&property, CEDB_ALLOWREALLOC, 1, &values, &size, nullptr);
    if (SUCCEEDED(hr) && values && size > 0 && (values->propid & 0xFFFF) == CEVT_LPWSTR &&
        !(values->wFlags & CEDB_PROPNOTFOUND) && values->val.lpwstr) {
        address = values->val.lpwstr;
        present = true;
    }
    if (values)
        LocalFree(values);
    return hr;
}

// Adds `def`'s row when its condition holds; a failed read stops the build (false), except for an
// instant-message address or the further numbers, which only skips their rows.
bool add_if_present(Reading& r, const DetailRow& def)
{
    switch (def.source) {
    case Source::Text:
    case Source::Categories: {
        std::u16string value;
        if (FAILED(ReadContactText(r.contact, def.get, value)))
            return false;
        if (def.get == &IContact::get_MobileTelephoneNumber)
            r.mobile = value;
        if (value.empty())
            return true;
        bool icon = def.source == Source::Text || ListsFavoritesCategory(value.c_str(), r.control.language);
        add_row(r, def, value.c_str(), icon);
        return true;
    }
    case Source::Mobile:
        if (!r.mobile.empty())
            add_row(r, def, r.mobile.c_str(), true);
        return true;
    case Source::Instant: {
        if (!r.item.p && FAILED(r.contact->QueryInterface(&r.item.p)))
            return false;
        std::u16string address;
        bool present = false;
        read_text_property(r.item.p, def.property, address, present);
        if (present)
            add_row(r, def, address.c_str(), true);
        return true;
    }
    case Source::MoreNumbers: {
        if (!r.item.p && FAILED(r.contact->QueryInterface(&r.item.p)))
            return false;
        std::u16string numbers;
        bool present = false;
        read_text_property(r.item.p, def.property, numbers, present);
        if (present)
            add_more_numbers(r, def, numbers);
        return true;
    }
    case Source::Birthday: {
        DATE date = 0;
        SYSTEMTIME t {};
        if (FAILED(r.contact->get_Birthday(&date)) || !VariantTimeToSystemTime(date, &t))
            return false;
        // The store's "no date" lies beyond 2998.
        WCHAR text[64];
        if (t.wYear > 1900 && t.wYear < 2999 && GetDateFormatW(LOCALE_USER_DEFAULT, 0, &t, u"dd-MM-yyyy", text, 64) > 0)
            add_row(r, def, text, false);
        return true;
    }
    case Source::Fixed:
        add_row(r, def, text_of(r.control, def.fixedValue), false);
        return true;
    }
    return false;
}

void reload(ListControl& control, LPARAM)
{
    long id = GetCardContactId();
    if (id == NO_CONTACT)
        return;
    PoomSession session;
    Held<IContact> contact;
    if (FAILED(session.Open(nullptr, nullptr)) ||
        FAILED(session.app->GetItemFromOid(static_cast<CEOID>(id), &contact.p)))
        return; // the rows of the last build stay
    control.List()->Clear();
    Reading reading { control, contact.p, id, {}, {} };
    for (const DetailRow& def : kRows)
        if (!add_if_present(reading, def))
            return;
}

} // namespace

ListControl g_listCCardCard(LIST_CONTROLS[LIST_CCARD_CARD_CTRL],
                            ListControlHooks { nullptr, nullptr, reload, nullptr, nullptr });
