// A vCard file read whole, its cards saved together or not at all.
#include "pim/vcard_import.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vq::pim::vcard {

FileImport import_file(const std::string& host_path)
{
    FileImport result;
    std::error_code error;
    std::ifstream file(host_path, std::ios::binary);
    std::stringstream bytes;
    if (file)
        bytes << file.rdbuf();
    // A folder opens like a file and reads as empty; it is no vCard file.
    if (!file || std::filesystem::is_directory(host_path, error)) {
        result.outcome = FileImport::Outcome::unreadable;
        result.message = "cannot read " + host_path;
        return result;
    }
    ReadResult read = vcard::read(bytes.str());
    result.problems = std::move(read.problems);
    auto db = open_pim();
    if (!db.ok()) {
        result.outcome = FileImport::Outcome::store_refused;
        result.message = "cannot open the contact store: " + db.status().message();
        result.status = db.status();
        return result;
    }
    if (store::Status s = save_contacts(*db.value(), read.cards); !s.ok()) {
        result.outcome = FileImport::Outcome::store_refused;
        result.message = "no contact was imported: " + s.message();
        result.status = s;
        return result;
    }
    result.imported = read.cards.size();
    return result;
}

} // namespace vq::pim::vcard
