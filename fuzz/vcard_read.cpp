// Fuzz target: vCard files. Every card kept, written as 3.0 and as 4.0, must read back as one
// card with no problem and be the same contact: every field, date, kept line and the picture.
#include "pim/vcard.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    vq::pim::vcard::Reader reader(in);
    while (auto card = reader.next()) {
        reader.take_stray();
        if (card->refusal)
            continue;
        for (int version : { 3, 4 }) {
            auto back = vq::pim::vcard::read(vq::pim::vcard::write(card->card, version));
            if (back.cards.size() != 1 || !back.problems.empty() || !(back.cards[0] == card->card))
                std::abort();
        }
    }
    return 0;
}
