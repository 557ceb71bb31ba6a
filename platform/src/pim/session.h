// What the store's objects share: the open store file and the window that was logged on with,
// the status-to-HRESULT rule, and handing texts and property buffers to callers.
#pragma once

#include "cedb/record.h"
#include "pim/contact_rows.h"
#include "store/store.h"

#include <platform/pim.h>

#include <memory>
#include <string>
#include <vector>

namespace vq::pim {

struct Session {
    std::shared_ptr<store::Store> db;
    HWND window = nullptr;
    // The rows of this session's last read of every contact, while a collection holds them: the
    // folder's category list comes from them while the store is as they were read.
    std::weak_ptr<const ContactRows> every_contact;
};

// busy: ERROR_BUSY; corrupt or newer file: ERROR_BADDB; missing item: ERROR_NOT_FOUND; else E_FAIL.
HRESULT hresult_of(const store::Status& status);

// A BSTR of `length` units whose text is not written yet; null when memory is short.
BSTR allocate_string(UINT length);

// S_OK with a new BSTR in *out, E_POINTER without `out`, E_OUTOFMEMORY.
HRESULT hand_out(const std::u16string& text, BSTR* out);
// The same from UTF-8 (ASCII, the common case, widened in place).
HRESULT hand_out_utf8(std::string_view text, BSTR* out);

// GetProps' buffer rule: packs `props` into *values (grown with LocalReAlloc under CEDB_ALLOWREALLOC,
// else ERROR_INSUFFICIENT_BUFFER with the size needed in *size).
HRESULT hand_out_props(const std::vector<cedb::Property>& props, ULONG flags, CEPROPVAL** values, ULONG* size);

// Reference counting shared by the objects: Release deletes the object at zero.
template <class Self>
class Counted {
public:
    ULONG add_ref() { return ++m_refs; }
    ULONG release()
    {
        ULONG left = --m_refs;
        if (!left)
            delete static_cast<Self*>(this);
        return left;
    }

private:
    ULONG m_refs = 1;
};

} // namespace vq::pim
