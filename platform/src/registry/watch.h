// Watches of registry values, fed by registry.db's change feed: each committed change of the
// value, by this process or another, calls the watch's callback once, on the thread `dispatch`
// hands work to, with the new DWORD (0 for a string).
#pragma once

#include "store/change_feed.h"

#include <platform/shell.h>

#include <functional>

namespace vq::registry {

using Notify = std::function<void(DWORD value)>;

// `condition` may be null (every change). The key and the value need not exist yet.
HRESULT watch(HKEY root, LPCWSTR subKey, LPCWSTR valueName, const NOTIFICATIONCONDITION* condition, Notify notify,
              store::ChangeFeed::Dispatch dispatch, int& id);
// E_INVALIDARG for an id that is not watching.
HRESULT unwatch(int id);

} // namespace vq::registry
