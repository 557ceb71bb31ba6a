// Importing a vCard file of the host into the contact store, as the device tool and the program
// both do it: the file read card by card, each problem reported as it is found, and every
// contact of the file made visible at once, or none when the file or the store fails.
#pragma once

#include "pim/vcard.h"

#include <functional>
#include <string>

namespace vq::pim::vcard {

struct FileImport {
    enum class Outcome { imported, unreadable, store_refused } outcome = Outcome::imported;
    std::size_t imported = 0; // contacts saved
    std::size_t warned = 0;   // of them, those saved without a property that could not be read
    std::size_t refused = 0;  // cards with nothing to keep
    std::size_t problems = 0; // problems reported: warnings, refusals and text outside cards
    int first_refused_line = 0;
    std::string message;  // unreadable or store_refused: what went wrong, for people
    store::Status status; // store_refused: the store's own
};

// Only a regular file of at most Limits::input bytes is read. `report` (may be empty) gets each
// problem as it is found.
FileImport import_file(const std::string& host_path, const std::function<void(const Problem&)>& report = {});

} // namespace vq::pim::vcard
