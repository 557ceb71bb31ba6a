// One note per thread: the code and message of its last noted store failure.
#include "store/failure_note.h"

#include "base/error_text.h"
#include "base/text.h"

#include <platform/win.h>

#include <algorithm>

namespace vq::store {

namespace {

// Remembers why a store call failed, so that FormatMessageW can answer with that message instead
// of the general words for the code. Each failure replaces the thread's single note, and explain
// uses it only for the same code, so it must be asked on the thread that failed.
struct Note {
    std::int64_t code = 0;
    std::string message;
};
thread_local Note t_note;

} // namespace

void note_failure(std::int64_t code, const Status& status)
{
    // An ok status leaves the earlier note standing.
    if (!status.ok())
        t_note = Note { code, status.message() };
}

std::string explain(std::int64_t code)
{
    if (t_note.code == code && !t_note.message.empty())
        return t_note.message;
    return base::error_text(code);
}

} // namespace vq::store

DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*)
{
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The signed cast makes a code such as 0x80004005 negative, as a noted HRESULT is.
    const std::u16string words = vq::text::to_utf16(vq::store::explain(std::int32_t(messageId))).value_or(u"");
    // `size` includes the terminator: 9 units need a buffer of 10.
    if (words.empty() || words.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(words.begin(), words.end(), buffer);
    buffer[words.size()] = 0;
    return DWORD(words.size());
}
