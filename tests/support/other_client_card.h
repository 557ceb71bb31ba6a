// A 4.0 card as another address book writes it: lists in N and NICKNAME, typed e-mail and IM
// addresses, a preferred mobile number, an address with its label; what an edit here must send
// back as it was written.
#pragma once

#include <string>
#include <vector>

namespace vq::test {

inline const std::vector<std::string> k_other_client_card_lines = {
    "VERSION:4.0",
    "UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1",
    "N:Z;Zoe;Ann,Eve;;",
    "FN:Zoe Z",
    "NICKNAME:Zozo,Zee",
    "EMAIL;TYPE=work:zoe@work.example",
    "IMPP;TYPE=home;PREF=1:xmpp:zoe@chat.example",
    "TEL;TYPE=cell;PREF=1:+1 555 0100",
    "ADR;TYPE=home;LABEL=\"12 Main St\\nSpringfield, IL 62701\":;;12 Main St;Springfield;IL;62701;USA",
    "X-SOCIALPROFILE;TYPE=twitter:https://twitter.example/zoe",
};

// The card's text: its lines between BEGIN and END, each ending in CRLF; `end` false leaves the
// END line out (for a test that adds lines before it).
inline std::string other_client_card(bool end = true)
{
    std::string text = "BEGIN:VCARD\r\n";
    for (const auto& line : k_other_client_card_lines)
        text += line + "\r\n";
    return end ? text + "END:VCARD\r\n" : text;
}

} // namespace vq::test
