// The store's own contact editor and viewer: full-screen forms over the caller's window.
#pragma once

#include <platform/pim.h>

namespace vq::pim {

class ContactObject;

// OK saves the contact (which posts its change notification); Cancel discards the changes.
HRESULT edit_contact(HWND owner, ContactObject& contact);
// Read-only, with an Edit button that opens the editor.
HRESULT display_contact(HWND owner, ContactObject& contact);

} // namespace vq::pim
