// Contacts as rows of the store file pim.vol: read, written and deleted each in one transaction
// that also records the change for other processes; the folder's category list.
#pragma once

#include "pim/contact_rows.h"
#include "pim/fields.h"
#include "pim/restriction.h"
#include "store/store.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vq::pim {

struct Contact {
    CEOID oid = 0; // 0 until first saved
    std::array<std::u16string, k_field_count> text;
    bool file_as_given = false; // else the file-as name follows the names
    std::optional<double> birthday;
    std::optional<double> anniversary;
    // What the card it came from held and no field does: each one logical line (unfolded, without
    // its line break) as the card wrote it, in the card's order.
    std::vector<std::string> kept_lines;
    // The card it came from, in the form the store keeps (pim/vcard_normal.h): its logical lines
    // without BEGIN and END, its VERSION first, the picture's data left out. Empty for a contact
    // made here. Writing it again changes only the lines of the fields that changed.
    std::vector<std::string> card_lines;
    // False for a contact read from a collection's row: it holds the listed fields and the
    // birthday only, and saving it leaves everything else as stored.
    bool complete = true;

    std::u16string& operator[](Field f) { return text[static_cast<int>(f)]; }
    const std::u16string& operator[](Field f) const { return text[static_cast<int>(f)]; }
    bool operator==(const Contact&) const = default;
};

// What a change record says happened to a contact.
enum class ChangeKind : std::int64_t { created = 1, deleted = 2, changed = 3 };
inline constexpr const char* k_change_topic = "contact";

// pim.vol in the device root, with the contact tables brought up to date and the sort keys made
// for the user's locale.
store::Result<std::shared_ptr<store::Store>> open_pim();

// "Last, First", "Last", "First", else the formatted name, else the company, else
// naming_address().
std::u16string derived_file_as(const Contact& c);
// What names a contact of no name or company: its nickname, else its first e-mail address, else
// its first IM address without the service's scheme, else its web page.
std::u16string naming_address(const Contact& c);
// The name parts in reading order: "Dr. Anna Maria Berg Jr.".
std::u16string composed_name(const Contact& c);
// The formatted name of a contact that has none of its own: the name parts, else the file-as
// name it was given, else the company, else naming_address().
std::u16string default_formatted_name(const Contact& c);
// The form the store keeps: categories normalised, the file-as name derived unless given.
void normalise(Contact& c);
// Names split at commas, trimmed, empty and repeated ones dropped, joined by ", ".
std::u16string normal_categories(std::u16string_view text);
std::vector<std::u16string> split_categories(std::u16string_view text);

// Every field and the kept lines. Fault::not_found when gone.
store::Result<Contact> load_contact(store::Store& db, CEOID oid);
// Inserts (oid 0) or updates the contact, and the picture when given; sets c.oid.
store::Status save_contact(store::Store& db, Contact& c, const std::vector<std::uint8_t>* picture);
// A contact and its picture, to be saved with others in one transaction.
struct NewRecord {
    Contact contact;
    std::optional<std::vector<std::uint8_t>> picture;
    bool operator==(const NewRecord&) const = default;
};
// All of them or none (a bulk import); sets each contact's oid.
store::Status save_contacts(store::Store& db, std::vector<NewRecord>& records);
store::Status delete_contact(store::Store& db, CEOID oid);
store::Result<std::optional<std::vector<std::uint8_t>>> load_picture(store::Store& db, CEOID oid);

// The same reads and writes inside the caller's transaction, for a writer that keeps state of
// its own in the same transaction (the sync). `picture` null keeps the stored one.
store::Result<Contact> load_contact_in(store::Store& db, CEOID oid);
store::Result<std::optional<std::vector<std::uint8_t>>> load_picture_in(store::Store& db, CEOID oid);
store::Status write_contact_in(store::Store& db, Contact& c, const std::vector<std::uint8_t>* picture);
store::Status remove_picture_in(store::Store& db, CEOID oid);
store::Status delete_contact_in(store::Store& db, CEOID oid);
// Whether the stored sort keys were made for `locale` (a logon remakes them for the user's).
store::Result<bool> keys_made_for_in(store::Store& db, const std::string& locale);
// Inside a write transaction: the locale every sort key written is made in, the one the stored
// keys were made for (another program's logon may have remade them for its own since this one
// logged on); the user's when no label names one, with every stored key made for it first.
store::Result<std::string> sort_key_locale_in(store::Store& db);

store::Result<std::vector<Contact>> list_contacts(store::Store& db, const std::vector<Restriction>& where);
// Every contact whole (every field, the kept lines and, when asked for, the picture), in file-as
// order, from one snapshot of the store; one at a time, so memory does not grow with the store.
// Stops at the first failing visit.
store::Status for_each_contact(store::Store& db, bool with_pictures,
                               const std::function<store::Status(NewRecord&)>& visit);

// Every category a contact uses or the folder defines, sorted in the user's locale.
store::Result<std::vector<std::u16string>> folder_categories(store::Store& db);
// The same from rows of every contact (with their categories) and the categories the folder defines.
store::Result<std::vector<std::u16string>> folder_categories(store::Store& db, const ContactRows& every_contact);
// Defines the categories of `list` ("A, B") on the folder.
store::Status define_categories(store::Store& db, std::u16string_view list);

} // namespace vq::pim
