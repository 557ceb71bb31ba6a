// FIXME: the editor and viewer forms follow.
#include "pim/forms.h"

namespace vq::pim {

HRESULT edit_contact(HWND, ContactObject&) { return E_NOTIMPL; }
HRESULT display_contact(HWND, ContactObject&) { return E_NOTIMPL; }

} // namespace vq::pim
