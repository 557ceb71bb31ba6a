// The Outbox and the message stores (accounts) of the device.
#include "commands.h"

#include "mapi/message_store.h"

#include <cstdio>

namespace vqdevice {

// Prints a line per message with tabs between local time, service, name and address. An empty
// Outbox prints nothing and still returns 0.
int list_outbox(const Args&)
{
    auto messages = vq::mapi::outbox_messages();
    if (!messages.ok())
        return failed("cannot read the Outbox: " + messages.status().message());
    for (const auto& m : messages.value())
        std::printf("%s\t%s\t%s\t%s\n", local_time_text(m.time).c_str(), utf8_of(m.service).c_str(),
                    utf8_of(m.name).c_str(), utf8_of(m.address).c_str());
    return 0;
}

// Prints one store name per line, in the order the call returns them. The status is tested first
// because value() is meant for a successful result.
int list_accounts(const Args&)
{
    auto names = vq::mapi::message_store_names();
    if (!names.ok())
        return failed("cannot read the message stores: " + names.status().message());
    for (const auto& n : names.value())
        std::printf("%s\n", utf8_of(n).c_str());
    return 0;
}

} // namespace vqdevice
