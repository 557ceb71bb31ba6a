// Reads or deletes one entry of the test device's SIM card, failing the test when the card cannot be
// opened.
#pragma once

#include "sim/card.h"

#include <gtest/gtest.h>

#include <optional>

inline std::optional<vq::sim::Entry> read_sim_entry(std::uint32_t location)
{
    auto card = vq::sim::Card::open();
    EXPECT_TRUE(card.ok());
    if (!card.ok())
        return std::nullopt;
    auto e = card->read(location);
    EXPECT_TRUE(e.ok());
    return e.ok() ? e.value() : std::nullopt;
}

// True when `location` held an entry, which is now gone.
inline bool delete_sim_entry(std::uint32_t location)
{
    auto card = vq::sim::Card::open();
    EXPECT_TRUE(card.ok());
    if (!card.ok())
        return false;
    auto removed = card->remove(location);
    EXPECT_TRUE(removed.ok());
    return removed.ok() && removed.value();
}
