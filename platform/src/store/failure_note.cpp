// One note per thread: the code and message of its last noted store failure.
#include "store/failure_note.h"

#include "base/error_text.h"

namespace vq::store {

namespace {

struct Note {
    std::int64_t code = 0;
    std::string message;
};
thread_local Note t_note;

} // namespace

void note_failure(std::int64_t code, const Status& status)
{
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
