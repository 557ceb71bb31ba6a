// Importing a vCard file: read card by card, each card's problems reported with their lines as
// they come, and every contact of the file made visible at once, or none.
#include "commands.h"

#include "pim/import.h"
#include "pim/vcard.h"

#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace vqdevice {

namespace {

// `warned` and `refused` count cards, while `stray` counts single problems that belong to no card.
struct Tally {
    std::size_t warned = 0;
    std::size_t refused = 0;
    std::size_t stray = 0;
};

void report(const std::string& path, const vq::pim::vcard::Problem& p)
{
    std::fprintf(stderr, "vqdevice: %s:%d: %s\n", path.c_str(), p.line, p.message.c_str());
}

// Why the file cannot be imported at all; empty when it can.
std::string unusable(const std::string& path, const vq::pim::vcard::Limits& limits)
{
    // The path is examined before it is opened, since opening something like a named pipe could
    // block.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return "cannot read " + path;
    if (!S_ISREG(st.st_mode))
        return path + " is not a regular file";
    // A file of exactly the limit passes. The shift by 20 turns bytes into MiB for the message.
    if (std::uint64_t(st.st_size) > limits.input)
        return path + " is larger than the " + std::to_string(limits.input >> 20) + " MiB a vCard file may have";
    return {};
}

} // namespace

int import_contacts(const Args& args)
{
    const std::string& path = args.positional[0];
    vq::pim::vcard::Limits limits;
    // The file is judged before the store is opened, so a bad path leaves the store alone.
    if (std::string why = unusable(path, limits); !why.empty())
        return bad_input(why + "; no contact was imported");
    std::ifstream file(path, std::ios::binary);
    // A file that stat can describe may still refuse to open, for instance for want of read
    // permission.
    if (!file)
        return bad_input("cannot read " + path + "; no contact was imported");
    std::string error;
    auto db = open_contacts(error);
    if (!db)
        return failed(error);
    auto import = vq::pim::Import::begin(db);
    if (!import.ok())
        return failed("no contact was imported: " + import.status().message());
    vq::pim::vcard::Reader reader(file, limits);
    Tally tally;
    // Run after each card and once more after the loop, because problems can also follow the last
    // card.
    auto report_stray = [&] {
        for (const auto& p : reader.take_stray()) {
            report(path, p);
            ++tally.stray;
        }
    };
    while (auto card = reader.next()) {
        report_stray();
        for (const auto& w : card->warnings)
            report(path, w);
        // A refused card's warnings have been printed by now, but it counts only as refused and is
        // not added to the import.
        if (card->refusal) {
            report(path, *card->refusal);
            ++tally.refused;
            continue;
        }
        // Adds at most 1 per card: three warnings on one card still count as one contact kept with
        // warnings.
        tally.warned += !card->warnings.empty();
        if (vq::store::Status s = import.value()->add(std::move(card->card)); !s.ok())
            return failed("no contact was imported: " + s.message());
    }
    report_stray();
    // The loop ends both at the end of the file and at a fault, so the fault must be ruled out
    // before the commit. Returning here leaves the cards added so far uncommitted.
    if (auto fault = reader.fault()) {
        report(path, *fault);
        return bad_input("no contact was imported");
    }
    if (vq::store::Status s = import.value()->commit(); !s.ok())
        return failed("no contact was imported: " + s.message());
    std::size_t imported = import.value()->count();
    std::printf("%zu %s imported (%zu kept with warnings), %zu %s refused\n", imported,
                imported == 1 ? "contact" : "contacts", tally.warned, tally.refused,
                tally.refused == 1 ? "card" : "cards");
    // The contacts are committed by now; 1 only signals that something was reported.
    return tally.warned || tally.refused || tally.stray ? 1 : 0;
}

} // namespace vqdevice
