// What the contact tests use to give a stored contact a picture.
#pragma once

#include "contacts/PoomSession.h"

#include "support/bmp_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A 2 x 2 24-bit bottom-up BMP of one colour.
inline std::vector<BYTE> solid_bmp(BYTE r, BYTE g, BYTE b)
{
    return vq::test::bmp24_file(2, 2, [&](int, int) { return vq::test::Rgb { r, g, b }; });
}

// Stores `bytes` as the contact's picture.
inline void set_picture(long oid, const std::vector<BYTE>& bytes)
{
    PoomSession s;
    ASSERT_EQ(s.Open(nullptr, nullptr), S_OK);
    IItem* item = nullptr;
    ASSERT_EQ(s.app->GetItemFromOidEx(static_cast<CEOID>(oid), 0, &item), S_OK);
    EXPECT_EQ(item->SetPicture(bytes.data(), static_cast<UINT>(bytes.size())), S_OK);
    EXPECT_EQ(item->Save(), S_OK);
    item->Release();
}
