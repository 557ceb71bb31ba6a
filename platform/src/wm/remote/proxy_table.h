// Proxy handles for windows of other processes: a handle with bit 1 set names one (pid, remote
// handle value) pair; bit 0 is left free for the callers that set it as a flag.
#pragma once

#include <platform/win.h>

#include <sys/types.h>

#include <mutex>
#include <optional>
#include <vector>

namespace vq::wm::remote {

struct RemoteWindow {
    pid_t pid = 0;
    std::uint64_t value = 0;
    bool operator==(const RemoteWindow&) const = default;
};

class ProxyTable {
public:
    // The same window always gets the same proxy.
    HWND handle_for(const RemoteWindow& window);
    // Bit 0 of `proxy` is ignored; nullopt for a handle this table never gave out.
    std::optional<RemoteWindow> lookup(HWND proxy) const;

private:
    mutable std::mutex m_mutex;
    std::vector<RemoteWindow> m_windows;
};

} // namespace vq::wm::remote
