// vCard files: contacts read from versions 2.1, 3.0 and 4.0 (unknown properties skipped, a
// malformed card reported with its line and skipped) and written as 3.0 or 4.0.
#pragma once

#include "pim/records.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::pim::vcard {

using Card = NewRecord;

struct Problem {
    int line; // where the card's fault was found, from 1
    std::string message;
};

struct ReadResult {
    std::vector<Card> cards;
    std::vector<Problem> problems;
};

ReadResult read(std::string_view bytes);

// 3 or 4. Lines end in CRLF and are folded at 75 octets.
std::string write(const Card& card, int version);

// Dates as the store keeps them (days since 30 December 1899) and calendar dates.
double date_of(int year, int month, int day);
void civil_of(double date, int& year, int& month, int& day);

} // namespace vq::pim::vcard
