// The message behind the last store failure that one of this thread's platform calls turned
// into an error code. The call can only answer with the code (and GetLastError keeps only the
// code); the device tool and the program's messages want to say what happened and what to do.
#pragma once

#include "store/status.h"

#include <cstdint>
#include <string>

namespace vq::store {

// Where a facade turns `status` into `code` (a Win32 error or an HRESULT).
void note_failure(std::int64_t code, const Status& status);
// The message noted with `code` by this thread's last noted failure when it had that code;
// otherwise the words of the code.
std::string explain(std::int64_t code);

} // namespace vq::store
