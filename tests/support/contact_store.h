// Putting contacts straight into the device's contact store, as a test's starting point.
#pragma once

#include "contacts/PoomSession.h"

#include <gtest/gtest.h>

#include <string>

struct ContactFields {
    std::u16string first, last, fileAs, company, mobile, business, home, business2, home2, categories;
};

namespace vq::test {

// Saves a contact through the store; its oid.
inline long save_contact(const ContactFields& f)
{
    PoomSession s;
    EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
    IContact* c = nullptr;
    EXPECT_EQ(s.app->CreateItem(olContactItem, &c), S_OK);
    if (!c)
        return -1;
    c->put_FirstName(f.first.c_str());
    c->put_LastName(f.last.c_str());
    c->put_FileAs(f.fileAs.c_str());
    c->put_CompanyName(f.company.c_str());
    c->put_MobileTelephoneNumber(f.mobile.c_str());
    c->put_BusinessTelephoneNumber(f.business.c_str());
    c->put_HomeTelephoneNumber(f.home.c_str());
    c->put_Business2TelephoneNumber(f.business2.c_str());
    c->put_Home2TelephoneNumber(f.home2.c_str());
    c->put_Categories(f.categories.c_str());
    EXPECT_EQ(c->Save(), S_OK);
    long oid = -1;
    c->get_Oid(&oid);
    c->Release();
    return oid;
}

} // namespace vq::test
