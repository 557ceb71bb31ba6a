// Importing a vCard file of the host into the contact store, as the device tool and the program
// both do it: every well-formed card in one transaction, the malformed ones reported and skipped.
#pragma once

#include "pim/vcard.h"

#include <string>

namespace vq::pim::vcard {

struct FileImport {
    enum class Outcome { imported, unreadable, store_refused } outcome = Outcome::imported;
    std::size_t imported = 0;      // contacts saved
    std::vector<Problem> problems; // the cards skipped, with their lines
    std::string message;           // unreadable or store_refused: what went wrong, for people
    store::Status status;          // store_refused: the store's own
};

FileImport import_file(const std::string& host_path);

} // namespace vq::pim::vcard
