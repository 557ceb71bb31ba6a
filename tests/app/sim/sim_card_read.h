// Reads one entry of the test device's SIM card, failing the test when the card cannot be read.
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
