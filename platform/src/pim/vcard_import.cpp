// A vCard file streamed through the reader into a pending import of the store.
#include "pim/vcard_import.h"

#include "pim/import.h"

#include <fstream>
#include <sys/stat.h>

namespace vq::pim::vcard {

namespace {

// Why the file cannot be imported at all; empty when it can.
std::string unusable(const std::string& path, const Limits& limits)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "cannot read " + path;
    // Tested before the stream is opened, since opening a pipe to read can block until something
    // writes to it.
    if (!S_ISREG(st.st_mode))
        return path + " is not a regular file"; // a folder, a pipe, a device such as /dev/zero
    if (std::uint64_t(st.st_size) > limits.input)
        return path + " is larger than the " + std::to_string(limits.input >> 20) + " MiB a vCard file may have";
    return {};
}

FileImport failure(FileImport::Outcome outcome, std::string message, store::Status status = {})
{
    // Built from scratch, so counts gathered before the failure are not passed on and `imported`
    // stays 0.
    FileImport result;
    result.outcome = outcome;
    result.message = std::move(message);
    result.status = std::move(status);
    return result;
}

} // namespace

FileImport import_file(const std::string& host_path, const std::function<void(const Problem&)>& report)
{
    using Outcome = FileImport::Outcome;
    Limits limits;
    if (std::string why = unusable(host_path, limits); !why.empty())
        return failure(Outcome::unreadable, why);
    std::ifstream file(host_path, std::ios::binary);
    if (!file)
        return failure(Outcome::unreadable, "cannot read " + host_path);
    // The store is opened only once the file is, so a file that cannot be opened never touches it.
    auto db = open_pim();
    if (!db.ok())
        return failure(Outcome::store_refused, "cannot open the contact store: " + db.status().message(), db.status());
    auto import = Import::begin(db.value());
    if (!import.ok())
        return failure(Outcome::store_refused, "no contact was imported: " + import.status().message(),
                       import.status());

    FileImport result;
    auto note = [&](const Problem& p) {
        ++result.problems;
        if (report)
            report(p);
    };
    Reader reader(file, limits);
    while (auto card = reader.next()) {
        for (const auto& p : reader.take_stray())
            note(p);
        // Counted even when the card is then refused: two warnings and a refusal add 3 to
        // `problems`, 1 to `refused` and nothing to `warned`.
        for (const auto& w : card->warnings)
            note(w);
        if (card->refusal) {
            note(*card->refusal);
            // Only the first refusal finds the old count at 0 and sets the line.
            if (!result.refused++)
                result.first_refused_line = card->refusal->line;
            continue;
        }
        // Adds 1 per card, however many warnings it has.
        result.warned += !card->warnings.empty();
        if (store::Status s = import.value()->add(std::move(card->card)); !s.ok())
            return failure(Outcome::store_refused, "no contact was imported: " + s.message(), s);
    }
    // Text after the last card has no later card to be reported with.
    for (const auto& p : reader.take_stray())
        note(p);
    // The loop ends the same way at the end of the file and at a fault. Without this test the
    // cards before a fault would be committed as if the file were whole.
    if (auto fault = reader.fault())
        return failure(Outcome::unreadable, host_path + ":" + std::to_string(fault->line) + ": " + fault->message);
    if (store::Status s = import.value()->commit(); !s.ok())
        return failure(Outcome::store_refused, "no contact was imported: " + s.message(), s);
    result.imported = import.value()->count();
    return result;
}

} // namespace vq::pim::vcard
