// PimImportVCardFile: the program's way to the import the device tool uses.
#include "base/text.h"
#include "pim/session.h"
#include "pim/vcard_import.h"

#include <platform/pim.h>

// Checks the caller's struct and path, hands the work to import_file(), then turns its counts and
// outcome into the struct and an HRESULT.
HRESULT PimImportVCardFile(LPCWSTR hostPath, PIMVCARDIMPORT* result)
{
    if (!result || result->cbSize != sizeof(PIMVCARDIMPORT))
        return E_INVALIDARG;
    std::optional<std::string> path = vq::text::to_utf8(vq::text::view(hostPath));
    if (!path || path->empty())
        return E_INVALIDARG;
    vq::pim::vcard::FileImport done = vq::pim::vcard::import_file(*path);
    // Filled in whatever the outcome; a failed import gives zeros here, because import_file() then
    // returns a fresh result.
    result->cImported = UINT(done.imported);
    result->cSkipped = UINT(done.refused);
    result->uFirstSkippedLine = UINT(done.first_refused_line);
    result->cWithWarnings = UINT(done.warned);
    using Outcome = vq::pim::vcard::FileImport::Outcome;
    switch (done.outcome) {
    case Outcome::unreadable:
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case Outcome::store_refused:
        result->cImported = 0;
        return vq::pim::hresult_of(done.status);
    case Outcome::imported:
        break;
    }
    // S_FALSE still means the import was committed, with at least one problem reported.
    return done.problems ? S_FALSE : S_OK;
}
