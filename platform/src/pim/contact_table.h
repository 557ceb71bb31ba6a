// How contacts sit in pim.vol: the tables and their migrations, the rows other processes see,
// and the statements that read and write one contact. Writes run inside the caller's write
// transaction.
#pragma once

#include "pim/records.h"

#include <string>
#include <string_view>

namespace vq::pim::table {

// Brings the contact tables up to date.
store::Status migrate(store::Store& db);

// The condition (on pim_contacts' own columns) of the rows a reader sees: those of no import
// still under way.
extern const char k_visible[];

// For another component's triggers on these tables (the sync's change marks), which must tell
// the rows of an import still under way from the others. The condition that `row` (NEW or OLD
// of pim_contacts) is such a row; that the contact of oid `oid` (an SQL expression) is one; and,
// in a trigger after a delete from pim_imports (OLD its row: an import committed, or undone), a
// SELECT of the oids of the contacts it made seen, none when it was undone (its rows go first).
std::string pending_row(std::string_view row);
std::string pending_oid(std::string_view oid);
std::string finished_import_oids();

// oid, file_as_given, birthday, anniversary, kept lines, card lines, picture (or NULL:
// with_picture false), then every field's column from column 7; pim_contacts is named `c` (joined with pim_details
// `d`, and pim_pictures `p`).
std::string select_complete(bool with_picture);
constexpr int k_complete_first_text = 7;
// A row of select_complete; the picture in `picture` when it was selected.
Contact complete_of(const store::Statement& row, std::optional<std::vector<std::uint8_t>>* picture);

// Oids are never reused: the last one handed out is kept in pim_settings. The first of `count`
// new ones.
store::Result<std::int64_t> take_oids(store::Store& db, std::int64_t count);

// A normalised contact as a new row of `oid`, pending in `import_id` when given, with its
// details (the fields collections do not read, the anniversary, the kept lines) and picture;
// `sort_key` from sort_key() of its file-as name.
store::Status insert(store::Store& db, const Contact& c, std::int64_t oid, std::optional<std::int64_t> import_id,
                     const std::vector<std::uint8_t>* picture, const std::vector<std::uint8_t>& sort_key);
// Rewrites a visible contact's row, and its details when it is complete (else they stay as
// stored); Fault::not_found when it is gone.
store::Status update(store::Store& db, const Contact& c, const std::vector<std::uint8_t>& sort_key,
                     const std::vector<std::uint8_t>* picture);

// The stored formatted name and nickname of a contact (empty when it has none).
struct NamingDetails {
    std::u16string formatted_name, nickname;
};
store::Result<NamingDetails> naming_details_of(store::Store& db, CEOID oid);

// Kept lines as stored: each line followed by a line feed.
std::string joined_lines(const std::vector<std::string>& lines);
std::vector<std::string> split_lines(std::string_view joined);

} // namespace vq::pim::table
