// The contact store from the command line: list, import from vCard files, export to one.
#include "commands.h"

#include "base/host_file.h"
#include "pim/records.h"
#include "pim/vcard.h"
#include "pim/vcard_import.h"

#include <cstdio>
#include <fstream>

namespace vqdevice {

namespace {

using vq::pim::Field;

std::shared_ptr<vq::store::Store> open_or_report(std::string& error)
{
    auto db = vq::pim::open_pim();
    if (!db.ok()) {
        error = "cannot open the contact store: " + db.status().message();
        return nullptr;
    }
    return db.value();
}

// The store and its contacts in store order; false with the message in `error`.
bool read_contacts(std::shared_ptr<vq::store::Store>& db, std::vector<vq::pim::Contact>& contacts, std::string& error)
{
    db = open_or_report(error);
    if (!db)
        return false;
    auto all = vq::pim::list_contacts(*db, {});
    if (!all.ok()) {
        error = "cannot read the contacts: " + all.status().message();
        return false;
    }
    contacts = std::move(all.value());
    return true;
}

} // namespace

int list_contacts(const Args&)
{
    std::string error;
    std::shared_ptr<vq::store::Store> db;
    std::vector<vq::pim::Contact> contacts;
    if (!read_contacts(db, contacts, error))
        return failed(error);
    for (const auto& c : contacts) {
        std::u16string number;
        for (Field f : vq::pim::k_numbers)
            if (number.empty())
                number = c[f];
        std::printf("%u\t%s\t%s\n", c.oid, utf8_of(c[Field::file_as]).c_str(), utf8_of(number).c_str());
    }
    return 0;
}

int import_contacts(const Args& args)
{
    const std::string& path = args.positional[0];
    vq::pim::vcard::FileImport result = vq::pim::vcard::import_file(path);
    using Outcome = vq::pim::vcard::FileImport::Outcome;
    if (result.outcome == Outcome::unreadable)
        return bad_input(result.message);
    for (const auto& p : result.problems)
        std::fprintf(stderr, "vqdevice: %s:%d: %s; the card is skipped\n", path.c_str(), p.line, p.message.c_str());
    if (result.outcome == Outcome::store_refused)
        return failed(result.message);
    std::printf("%zu contacts imported\n", result.imported);
    return result.problems.empty() ? 0 : 1;
}

int export_contacts(const Args& args)
{
    const std::string& path = args.positional[0];
    int version = args.has("--v4") ? 4 : 3;
    std::string error;
    std::shared_ptr<vq::store::Store> db;
    std::vector<vq::pim::Contact> contacts;
    if (!read_contacts(db, contacts, error))
        return failed(error);
    std::string out;
    for (auto& c : contacts) {
        auto picture = vq::pim::load_picture(*db, c.oid);
        if (!picture.ok())
            return failed("cannot read a picture: " + picture.status().message());
        out += vq::pim::vcard::write({ std::move(c), std::move(picture.value()) }, version);
    }
    // Written aside and renamed, so a failure leaves no half-written file.
    std::string why;
    if (!vq::base::write_replacing(path, [&](int fd) { return vq::base::write_all(fd, out); }, why))
        return failed("cannot write " + why);
    return 0;
}

} // namespace vqdevice
