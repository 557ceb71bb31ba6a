// The desktop phone program's call history mirrored into the device's call log: each ended call
// once (kind, number, start, end; the name of the contact that has the number), as the phone
// records it: "Active Call Count" pulsed once for the calls of one mirroring, "Missed Call Count"
// raised by its missed ones. A record is known by its id and its start time in the device's
// volume (table phone_history_mirrored of pim.vol), written in the same transaction as its call,
// so neither a second run nor a crash mirrors a call twice, and a call deleted from the log stays
// deleted.
#pragma once

#include "phone/phone_history.h"

namespace vq::phone {

struct MirrorReport {
    int mirrored = 0;
    int missed = 0;                   // of those mirrored
    std::vector<std::string> skipped; // records of the history that could not be read
};

// Mirrors the calls of the history at `path` not mirrored yet; writes nothing when it fails.
store::Result<MirrorReport> mirror_phone_history(const std::string& path);

} // namespace vq::phone
