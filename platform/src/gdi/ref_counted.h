// Reference counting for the COM-shaped interfaces of the imaging library.
#pragma once

#include <platform/win.h>

namespace vq::gdi {

template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (!left)
            delete this;
        return left;
    }

private:
    ULONG m_refs = 1;
};

} // namespace vq::gdi
