// What the user is told after writes to the SIM card that did not simply do what was asked.
#pragma once

#include "config/LanguageStrings.h"
#include "simcard/SimPhonebook.h"

#include <string>
#include <vector>

// The notice's text for the writes of `reports` (one for a single entry, one per entry for
// several): a number too long for the card and not written, a cut name, a full or missing card,
// a card that refused. Empty when every entry was written as asked. The English texts without
// `language`.
std::u16string SimWriteNotice(const std::vector<SimWriteReport>& reports, const LanguageStrings* language);
