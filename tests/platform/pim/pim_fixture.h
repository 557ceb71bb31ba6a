// Contact store tests' fixture: a device of their own, a logged-on application object and small
// helpers that save and read contacts through the store's interfaces.
#pragma once

#include "support/device_fixture.h"

#include <platform/pim.h>

#include <string>
#include <vector>

namespace vq::test {

// Owns one reference of any of the store's objects.
template <class T>
struct Ref {
    T* p = nullptr;
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& o) noexcept
        : p(o.p)
    {
        o.p = nullptr;
    }
    ~Ref()
    {
        if (p)
            p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

std::u16string take(BSTR s); // the text, the BSTR freed

struct NewContact {
    const char16_t* first = u"";
    const char16_t* last = u"";
    const char16_t* company = u"";
    const char16_t* mobile = u"";
    const char16_t* categories = u"";
};

class PimTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Saves a contact; its oid.
    long save(const NewContact& c);
    // The file-as names of the items (restricted by `restriction` when given), in order.
    std::vector<std::u16string> names(const char16_t* restriction = nullptr);
    std::u16string folder_categories();
    // Item `index` (from 1) of the folder's collection, as a list reads it.
    Ref<IContact> listed(int index = 1);

    Ref<IPOutlookApp2> app;
};

} // namespace vq::test
