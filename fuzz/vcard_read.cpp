// Fuzz target: vCard files. Every card read must write out and read back as one card.
#include "pim/vcard.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto result = vq::pim::vcard::read(bytes);
    for (const auto& card : result.cards) {
        auto back = vq::pim::vcard::read(vq::pim::vcard::write(card, 3));
        if (back.cards.size() != 1 || !back.problems.empty() || back.cards[0].picture != card.picture)
            std::abort();
    }
    return 0;
}
