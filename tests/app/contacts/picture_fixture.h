// What the contact tests use to give a stored contact a picture.
#pragma once

#include "contacts/PoomSession.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// A 2 x 2 24-bit bottom-up BMP of one colour.
inline std::vector<BYTE> solid_bmp(BYTE r, BYTE g, BYTE b)
{
    std::vector<BYTE> f(54 + 16, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, static_cast<std::uint32_t>(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    f[26] = 1;
    f[28] = 24;
    put32(34, 16);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 2; ++x) {
            std::size_t at = 54 + row * 8 + x * 3;
            f[at] = b;
            f[at + 1] = g;
            f[at + 2] = r;
        }
    return f;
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
