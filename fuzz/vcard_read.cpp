// Fuzz target: vCard files. Every card kept, written as its own card and as 3.0 and 4.0, must read
// back as one card with no problem and be the same contact: every field, date, kept line and the
// picture, and, written as its own card, the same card's lines.
#include "pim/vcard.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

bool same_contact(const vq::pim::vcard::Card& a, const vq::pim::vcard::Card& b)
{
    const auto &x = a.contact, &y = b.contact;
    return x.text == y.text && x.file_as_given == y.file_as_given && x.birthday == y.birthday &&
           x.anniversary == y.anniversary && x.kept_lines == y.kept_lines && a.picture == b.picture;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    vq::pim::vcard::Reader reader(in);
    while (auto card = reader.next()) {
        reader.take_stray();
        if (card->refusal)
            continue;
        for (int version : { 0, 3, 4 }) {
            auto back = vq::pim::vcard::read(vq::pim::vcard::write(card->card, version));
            if (back.cards.size() != 1 || !back.problems.empty() || !same_contact(back.cards[0], card->card))
                std::abort();
            if (version == 0 && back.cards[0].contact.card_lines != card->card.contact.card_lines)
                std::abort();
        }
    }
    return 0;
}
