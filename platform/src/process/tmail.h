// The messaging program's command line: -service "NAME" -to "RECIPIENT", where a text message's
// recipient is "\"Name\" <number>" and an e-mail's the address (or "Name" <address>); or
// -to "RECIPIENT" alone, an e-mail from the account the messaging program chooses.
#pragma once

#include <optional>
#include <string>

namespace vq::process {

struct MessageRequest {
    std::u16string service; // empty: the messaging program chooses an e-mail account
    std::u16string name;    // may be empty
    std::u16string address;
};

// Null when the line has no address, or names an empty service.
std::optional<MessageRequest> parse_tmail_command_line(const std::u16string& line);

// The URI the desktop gets: sms:NUMBER for the "SMS" service, mailto:ADDRESS otherwise.
std::string message_uri(const MessageRequest& request);

} // namespace vq::process
