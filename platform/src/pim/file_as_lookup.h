// Contacts found by their file-as name without reading every contact: the contacts table is kept
// in the order of the names' collation keys, and every name that can match lies in the range of
// keys of the same letters (accents and case aside), which one seek finds; the few names there
// are compared as the lookup's rule has it, case ignored but not accents, in the user's locale.
#pragma once

#include "store/store.h"

#include <platform/cedb.h>

#include <optional>
#include <string_view>

namespace vq::pim {

// The visible contact, first in file-as order, whose file-as name is `name` but for case; nothing
// when none is.
store::Result<std::optional<CEOID>> contact_with_file_as(store::Store& db, std::u16string_view name);

} // namespace vq::pim
