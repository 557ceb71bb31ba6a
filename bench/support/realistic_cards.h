// Address books as people have them, for the benchmarks: each card a name, two to four numbers,
// one or two e-mail addresses, a postal address, an organisation and a note; one card in ten with
// a photo of its own, a camera-like JPEG (a lit scene with a face, grain and detail, a few
// cameras' sizes), no two alike. The same index gives the same card.
#pragma once

#include "pim/records.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vq::bench {

// The photo of card `index`, whether or not that card carries one: a JPEG of 240 x 320 to
// 640 x 480 pixels, about 20 to 60 KB.
std::vector<std::uint8_t> camera_photo(std::size_t index);

// Card `index`, its photo included when it has one (every tenth card, from card 0).
vq::pim::NewRecord realistic_card(std::size_t index);
// The photos of cards [0, count) that have one, in the cards' order, made on every core.
std::vector<std::vector<std::uint8_t>> card_photos(std::size_t count);

// Fills the contact store of the current device root (vq::fs::set_device_root) with cards
// [0, count), a batch of cards per transaction, photos made on every core. False when the
// store refuses.
bool fill_contacts(std::size_t count);

// Cards [first, first + count) as vCard 3.0 text, photos embedded.
std::string vcard_text(std::size_t first, std::size_t count);
// Cards [0, count) into the file at `path`, a batch at a time; false when it cannot be written.
bool write_vcard_file(const std::string& path, std::size_t count);

} // namespace vq::bench
