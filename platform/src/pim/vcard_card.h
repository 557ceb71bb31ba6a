// The contact one card makes: its properties handed over one line at a time, then the card
// finished, kept with its warnings or refused.
#pragma once

#include "pim/vcard.h"
#include "pim/vcard_property.h"

#include <memory>

namespace vq::pim::vcard {

class CardReader {
public:
    // A card whose lines add up to more than `max_bytes` is refused.
    explicit CardReader(std::size_t max_bytes);
    ~CardReader();

    // One logical line of the card (not BEGIN or END), taken apart as `p` (null: `error` says why not).
    void add(int line, const std::string& text, const std::optional<Property>& p, const std::string& error);
    // A property skipped for `what`.
    void warn(int line, const std::string& what);
    // A fault of the card as a whole.
    void note(Problem problem);
    void finish(ReadCard& out);

private:
    class Rules;
    std::unique_ptr<Rules> m_rules;
};

// "16 MiB"
std::string size_text(std::size_t bytes);

} // namespace vq::pim::vcard
