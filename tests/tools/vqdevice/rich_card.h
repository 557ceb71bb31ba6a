// What the device tool's tests carry through it: a card that fills every field and keeps lines,
// and `contacts show` read back field by field.
#pragma once

#include "support/lines.h"

#include <map>
#include <string>

namespace vq::test {

// A card with every kind of field, and lines no field holds.
inline const char* const k_rich_card = R"(BEGIN:VCARD
VERSION:3.0
PRODID:-//Example//Address Book 7.1//EN
N:Doe;John;Richter,James;Mr.;Sr.
FN:Mr. John Richter James Doe Sr.
NICKNAME:Johnny
ORG:ACME Widgets;Research;Labs
TITLE:Chief Tinkerer
X-OFFICE:Building 4
TEL;TYPE=CELL:+1 555 0100
TEL;TYPE=CELL:+1 555 0199
TEL;TYPE="work,voice":+1 555 0101
TEL;TYPE=WORK:+1 555 0102
TEL;TYPE=HOME:+1 555 0103
TEL;TYPE=HOME:+1 555 0104
TEL;TYPE=HOME:+1 555 0105
TEL;TYPE=WORK,FAX:+1 555 0106
TEL;TYPE=HOME,FAX:+1 555 0107
TEL;TYPE=PAGER:+1 555 0108
TEL;TYPE=CAR:+1 555 0109
TEL;TYPE=X-RADIO:+1 555 0110
TEL;TYPE=X-ASSISTANT:+1 555 0111
TEL;TYPE=MAIN:+1 555 0112;ext=3
ADR;TYPE=HOME:;;1 Main St;Springfield;IL;62701;USA
ADR;TYPE=WORK:;;42 Industry Way;Shelbyville;IL;62565;USA
ADR:;;7 Other Rd;Capital City;;;USA
ADR;TYPE=HOME:PO Box 9;;;Springfield;IL;62701;USA
EMAIL;TYPE=INTERNET:john@example.org
EMAIL;TYPE=INTERNET,WORK:jdoe@acme.example
EMAIL:johnny@example.net
EMAIL:old@example.com
IMPP:xmpp:john@chat.example.org
X-JABBER:jd@jabber.example
IMPP:sip:john@voip.example
IMPP:skype:johnny.doe
URL:https://john.example.org/
URL:https://acme.example/~jdoe
NOTE:Met at the fair\, 2019.\nLikes tea\; call after 6.
CATEGORIES:Business,Friends\, Family,VIP
BDAY:1970-04-01
X-ANNIVERSARY:1995-06-17
X-SPOUSE:Jane Doe
X-CHILDREN:Tom\, Ann
KEY;ENCODING=b;TYPE=X509:MIIBAAEC/w==
X-CUSTOM-FLAG;X-PARAM=1:something
item1.X-ABLabel:_$!<Other>!$_
PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==
END:VCARD
)";

// The "Name\tvalue" lines of `contacts show`, by name (a name may come more than once).
inline std::multimap<std::string, std::string> shown(const std::string& text)
{
    std::multimap<std::string, std::string> fields;
    for (const auto& line : lines_of(text)) {
        size_t tab = line.find('\t');
        fields.emplace(line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1));
    }
    return fields;
}

} // namespace vq::test
