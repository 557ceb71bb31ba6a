// Made-up people for the benchmarks' contact stores: a first name from a few scripts, a last name
// of three random letters, a mobile number of seven random digits; the same for the same seed.
#pragma once

#include "pim/records.h"

#include <iterator>
#include <random>
#include <string>

namespace vq::bench {

// The person's first and last name into `c`; the number, for the caller to file under a kind.
inline std::u16string random_person(std::mt19937& random, vq::pim::Contact& c)
{
    static const char16_t* const firsts[] = { u"Anna", u"Bruno", u"Élodie", u"Иван", u"美咲", u"Zoë", u"Li", u"Søren" };
    c[vq::pim::Field::first_name] = firsts[random() % std::size(firsts)];
    std::u16string last = u"Name";
    last += char16_t(u'A' + random() % 26);
    for (int i = 0; i < 2; ++i)
        last += char16_t(u'a' + random() % 26);
    c[vq::pim::Field::last_name] = last;
    std::u16string number = u"+49 170 ";
    for (int d = 0; d < 7; ++d)
        number += char16_t(u'0' + random() % 10);
    return number;
}

} // namespace vq::bench
