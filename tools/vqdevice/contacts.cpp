// The contact store from the command line: list, show, delete, import from and export to vCard files.
#include "commands.h"

#include "base/host_file.h"
#include "pim/records.h"
#include "pim/vcard.h"
#include "pim/vcard_import.h"

#include <cstdio>
#include <optional>

namespace vqdevice {

namespace {

using vq::pim::Field;

// One line per value: backslashes, tabs and line breaks written as escapes.
std::string one_line(const std::u16string& text)
{
    std::string out;
    // Going byte by byte works because the escaped characters are ASCII, and no byte of a longer
    // UTF-8 sequence has an ASCII value. The backslash is escaped as well, so a real tab and a
    // typed backslash followed by t remain distinct in the output.
    for (char c : utf8_of(text)) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string date_text(double date)
{
    int y, m, d;
    vq::pim::vcard::civil_of(date, y, m, d);
    // Ten characters and the terminator fit for a four-digit year; snprintf cuts anything longer
    // than the buffer.
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
    return text;
}

// Accepts 1 to 0xFFFFFFFE, in decimal or with 0x, so "0x10" names oid 16. Zero, 0xFFFFFFFF and
// text that is no number give nothing, and the callers report that as bad input.
std::optional<CEOID> oid_of(const std::string& text)
{
    auto n = parse_number(text, 0xFFFFFFFEull);
    if (!n || *n == 0)
        return std::nullopt;
    return static_cast<CEOID>(*n);
}

} // namespace

// Sets `error` only on failure, so callers test the returned pointer and not the text.
std::shared_ptr<vq::store::Store> open_contacts(std::string& error)
{
    auto db = vq::pim::open_pim();
    if (!db.ok()) {
        error = "cannot open the contact store: " + db.status().message();
        return nullptr;
    }
    return db.value();
}

// The store and the contact whose oid `text` gives; nothing, with the message printed and the
// exit code in `status`, when there is none.
struct NamedContact {
    // Kept beside the contact so that callers can load its picture or save it through the same
    // store.
    std::shared_ptr<vq::store::Store> db;
    vq::pim::Contact contact;
};
// `status` is written only when nothing is returned: 2 for text that is no oid, 1 when the store
// cannot be opened or the contact cannot be loaded. The oid is checked first, so a mistyped one
// never opens the store.
std::optional<NamedContact> named_contact(const std::string& text, int& status)
{
    auto oid = oid_of(text);
    if (!oid) {
        status = bad_input("'" + text + "' is no contact's oid");
        return std::nullopt;
    }
    std::string error;
    auto db = open_contacts(error);
    if (!db) {
        status = failed(error);
        return std::nullopt;
    }
    auto contact = vq::pim::load_contact(*db, *oid);
    if (!contact.ok()) {
        status = failed(contact.status().fault() == vq::store::Fault::not_found
                            ? "no contact has the oid " + std::to_string(*oid)
                            : "cannot read the contact: " + contact.status().message());
        return std::nullopt;
    }
    return NamedContact { db, std::move(contact.value()) };
}

int list_contacts(const Args&)
{
    std::string error;
    auto db = open_contacts(error);
    if (!db)
        return failed(error);
    // One contact at a time, so a large store is listed in little memory.
    vq::store::Status listed = vq::pim::for_each_contact(*db, false, [](vq::pim::NewRecord& record) {
        const vq::pim::Contact& c = record.contact;
        std::u16string number;
        // Takes the first number that is not empty, in the order of k_numbers. A contact without
        // numbers leaves the column empty, but its tab is still printed.
        for (Field f : vq::pim::k_numbers)
            if (number.empty())
                number = c[f];
        std::printf("%u\t%s\t%s\n", c.oid, utf8_of(c[Field::file_as]).c_str(), utf8_of(number).c_str());
        return vq::store::Status();
    });
    if (!listed.ok())
        return failed("cannot read the contacts: " + listed.message());
    return 0;
}

int show_contact(const Args& args)
{
    int status = 0;
    auto named = named_contact(args.positional[0], status);
    if (!named)
        return status;
    const vq::pim::Contact& c = named->contact;
    // Loaded before the first line is printed, so a picture that cannot be read leaves no partial
    // listing on stdout.
    auto picture = vq::pim::load_picture(*named->db, c.oid);
    if (!picture.ok())
        return failed("cannot read the contact's picture: " + picture.status().message());
    std::printf("Oid\t%u\n", c.oid);
    // Empty fields are left out. The names printed here are the ones set_contact_field compares
    // with, so they can be copied from this output into that command.
    for (const auto& f : vq::pim::fields())
        if (!c[f.field].empty())
            std::printf("%s\t%s\n", utf8_of(f.name).c_str(), one_line(c[f.field]).c_str());
    if (c.file_as_given)
        std::printf("FileAsGiven\tyes\n");
    if (c.birthday)
        std::printf("Birthday\t%s\n", date_text(*c.birthday).c_str());
    if (c.anniversary)
        std::printf("Anniversary\t%s\n", date_text(*c.anniversary).c_str());
    // There are two levels to test: the read can succeed and still hold no picture, in which case
    // the line is omitted.
    if (picture.value())
        std::printf("Picture\t%zu bytes\n", picture.value()->size());
    for (const auto& line : c.kept_lines)
        std::printf("Kept\t%s\n", line.c_str());
    return 0;
}

int set_contact_field(const Args& args)
{
    // named_contact checks the oid again later. Checking it here as well reports a bad oid ahead
    // of a bad field or value, and lets all three be checked before the store is opened.
    if (!oid_of(args.positional[0]))
        return bad_input("'" + args.positional[0] + "' is no contact's oid");
    const vq::pim::FieldInfo* field = nullptr;
    // The name must match exactly, including upper and lower case.
    for (const auto& f : vq::pim::fields())
        if (utf8_of(f.name) == args.positional[1])
            field = &f;
    if (!field)
        return bad_input("'" + args.positional[1] + "' is no field of a contact (contacts show names them)");
    auto value = text_of(args.positional[2]);
    if (!value)
        return bad_input("the value is not UTF-8 text");
    int status = 0;
    auto named = named_contact(args.positional[0], status);
    if (!named)
        return status;
    vq::pim::Contact& c = named->contact;
    c[field->field] = *value;
    // A file_as set by hand is marked as given, and setting it to empty text takes the mark away
    // again. Other fields leave the mark alone.
    if (field->field == vq::pim::Field::file_as)
        c.file_as_given = !value->empty();
    vq::store::Status s = vq::pim::save_contact(*named->db, c, nullptr);
    if (!s.ok())
        return failed("the contact was not changed: " + s.message());
    return 0;
}

int delete_contact(const Args& args)
{
    auto oid = oid_of(args.positional[0]);
    if (!oid)
        return bad_input("'" + args.positional[0] + "' is no contact's oid");
    std::string error;
    auto db = open_contacts(error);
    if (!db)
        return failed(error);
    vq::store::Status s = vq::pim::delete_contact(*db, *oid);
    // The contact is not loaded beforehand, so an oid that does not exist shows up only as this
    // fault of the deletion.
    if (s.fault() == vq::store::Fault::not_found)
        return failed("no contact has the oid " + std::to_string(*oid));
    if (!s.ok())
        return failed("the contact was not deleted: " + s.message());
    return 0;
}

int import_contacts(const Args& args)
{
    const std::string& path = args.positional[0];
    // Problems go to stderr with file and line as the import reports them, which leaves stdout to
    // the summary alone.
    auto done = vq::pim::vcard::import_file(path, [&](const vq::pim::vcard::Problem& p) {
        std::fprintf(stderr, "vqdevice: %s:%d: %s\n", path.c_str(), p.line, p.message.c_str());
    });
    using Outcome = vq::pim::vcard::FileImport::Outcome;
    // An unreadable file counts as bad input and exits 2, while a refusal by the store is a failed
    // operation and exits 1. Neither prints the summary.
    if (done.outcome == Outcome::unreadable)
        return bad_input(done.message + "; no contact was imported");
    if (done.outcome == Outcome::store_refused)
        return failed(done.message);
    std::printf("%zu %s imported (%zu kept with warnings), %zu %s refused\n", done.imported,
                done.imported == 1 ? "contact" : "contacts", done.warned, done.refused,
                done.refused == 1 ? "card" : "cards");
    // Problems make the exit status 1 even when contacts were imported, so a script cannot take 1
    // to mean that the store is unchanged.
    return done.problems ? 1 : 0;
}

int export_contacts(const Args& args)
{
    const std::string& path = args.positional[0];
    int version = args.has("--v4") ? 4 : 0; // else each card its own version, 3.0 for one made here
    std::string error;
    auto db = open_contacts(error);
    if (!db)
        return failed(error);
    // Written aside, one card at a time, and renamed: a failure leaves no half-written file.
    vq::store::Status read;
    std::string why;
    bool written = vq::base::write_replacing(
        path,
        [&](int fd) {
            bool ok = true;
            // Two results leave this loop: `ok` tells whether the last card reached the file, and
            // `read` how the walk through the store ended. Both must be good for the callback to
            // report success; an empty store writes no card and leaves `ok` true.
            read = vq::pim::for_each_contact(*db, true, [&](vq::pim::NewRecord& card) -> vq::store::Status {
                ok = vq::base::write_all(fd, vq::pim::vcard::write(card, version));
                // A failed write is turned into an io status, which is how the walk learns of it.
                return ok ? vq::store::Status() : vq::store::Status(vq::store::Fault::io, "the file failed");
            });
            return ok && read.ok();
        },
        why);
    // Tested before `written` because a failed read also makes the callback return false, and the
    // message about the file would then hide the cause. An io fault, which the callback uses for a
    // failed write, passes on to the next test.
    if (!read.ok() && read.fault() != vq::store::Fault::io)
        return failed("nothing was exported: " + read.message());
    if (!written)
        return failed("cannot write " + why);
    return 0;
}

} // namespace vqdevice
