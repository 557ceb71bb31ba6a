// The words of the error codes the platform answers with.
#include "base/error_text.h"

#include <platform/pim.h>
#include <platform/win.h>

#include <cstdio>

namespace vq::base {

namespace {

// Turns a numeric error into a phrase by a linear search of a fixed table keyed by Win32 code.
// error_text first reduces an HRESULT that wraps a Win32 error to that error, so both forms share
// one entry, while the number shown stays the one passed in.
struct Words {
    DWORD error;
    const char* text;
};

const Words k_words[] = {
    { ERROR_FILE_NOT_FOUND, "not found" },
    { ERROR_PATH_NOT_FOUND, "the folder is not there" },
    { ERROR_ACCESS_DENIED, "access denied" },
    { ERROR_INVALID_HANDLE, "not an open handle" },
    { ERROR_NOT_ENOUGH_MEMORY, "out of memory" },
    { ERROR_INVALID_DATA, "the store refused the data" },
    { ERROR_SHARING_VIOLATION, "another program holds the file" },
    { ERROR_INVALID_PARAMETER, "a bad argument" },
    { ERROR_DISK_FULL, "the disk is full" },
    { ERROR_INSUFFICIENT_BUFFER, "too long for the buffer" },
    { ERROR_INVALID_NAME, "a name the device does not allow" },
    { ERROR_BUSY, "another program is writing the store" },
    { ERROR_ALREADY_EXISTS, "it exists already" },
    { ERROR_BADDB, "the store file is damaged or newer than this program" },
    { ERROR_REGISTRY_IO_FAILED, "the registry file cannot be read or written" },
    { ERROR_NOT_FOUND, "not found" },
    { ERROR_DATATYPE_MISMATCH, "the value has another type" },
};

} // namespace

std::string error_text(std::int64_t code)
{
    std::uint32_t bits = std::uint32_t(code);
    // HRESULT_FROM_WIN32: severity bit and the Win32 facility around the error.
    bool from_win32 = (bits & 0xFFFF0000u) == 0x80070000u;
    // 0x80070005 gives error 5 and reads "access denied (error 0x80070005)"; plain 5 reads "access
    // denied (error 5)".
    DWORD error = from_win32 ? DWORD(bits & 0xFFFFu) : DWORD(bits);
    char number[32];
    // Wrapped errors and negative codes print as eight hex digits, the usual form of an HRESULT;
    // the rest print in decimal.
    std::snprintf(number, sizeof number, from_win32 || code < 0 ? "0x%08X" : "%u", bits);
    for (const Words& w : k_words)
        if (w.error == error && (from_win32 || code >= 0))
            return std::string(w.text) + " (error " + number + ")";
    // E_FAIL carries no Win32 error, so the table cannot hold it.
    if (bits == std::uint32_t(E_FAIL))
        return std::string("the operation failed (error ") + number + ")";
    return std::string("error ") + number;
}

} // namespace vq::base
