// The SIM card: sim.db in the device root (no file = no card) with the card's location range,
// its field lengths and the phonebook entries.
#pragma once

#include "store/store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vq::sim {

struct CardLayout {
    std::uint32_t first_location = 1;
    std::uint32_t last_location = 250;
    std::uint32_t max_name = 14;   // characters
    std::uint32_t max_number = 40; // characters
};

struct Entry {
    std::uint32_t location;
    std::u16string number;
    std::uint32_t number_type;
    std::uint32_t numbering_plan;
    std::u16string name;
};

std::string card_path();

// A new, empty card; fails (constraint) when one is inserted already.
store::Status insert_card(const CardLayout& layout);
// Takes the card out: its file goes. Fails (not_found) without a card, and leaves alone what is
// not a sound, writable card: a damaged card, another kind of file or store, a folder, a pipe.
store::Status remove_card();

class Card {
public:
    // Fault::not_found without a card.
    static store::Result<Card> open();

    const CardLayout& layout() const { return m_layout; }
    store::Result<std::optional<Entry>> read(std::uint32_t location);
    // Writes at `location`, or at the first free one when it is nullopt; the location written,
    // or nullopt when the card is full.
    store::Result<std::optional<std::uint32_t>> write(std::optional<std::uint32_t> location, const Entry& entry);
    // false when the location was empty.
    store::Result<bool> remove(std::uint32_t location);

private:
    Card(std::shared_ptr<store::Store> store, CardLayout layout);
    std::shared_ptr<store::Store> m_store;
    CardLayout m_layout;
};

} // namespace vq::sim
