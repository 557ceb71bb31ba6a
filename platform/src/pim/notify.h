// Item change notifications: windows logged on to the store get one posted message per created,
// changed or deleted contact, "local" when this process wrote it and "remote" when another did.
// A window stays registered after Logoff, until it is destroyed or its kinds are set to 0, since
// the program logs off after every operation yet follows the store for as long as it runs.
#pragma once

#include "store/store.h"

#include <platform/pim.h>

#include <memory>

namespace vq::pim {

// kinds: PIMFOLDERNOTIFICATION_LOCAL | _REMOTE; 0 stops the window's notifications.
HRESULT notify_window(const std::shared_ptr<store::Store>& db, HWND window, DWORD kinds);
DWORD notified_kinds(HWND window);

// The message for a change record: kind 1 created, 2 deleted, 3 changed; 0 for anything else.
UINT notification_message(std::int64_t kind, bool local);

} // namespace vq::pim
