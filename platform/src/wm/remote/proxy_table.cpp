// Proxy handle values: ((index + 1) << 2) | 2, so no proxy is null or looks like a local window.
#include "wm/remote/proxy_table.h"

#include <algorithm>

namespace vq::wm::remote {

HWND ProxyTable::handle_for(const RemoteWindow& window)
{
    std::lock_guard lock(m_mutex);
    auto it = std::find(m_windows.begin(), m_windows.end(), window);
    if (it == m_windows.end())
        it = m_windows.insert(m_windows.end(), window);
    auto index = UINT_PTR(it - m_windows.begin());
    return reinterpret_cast<HWND>(((index + 1) << 2) | 2);
}

std::optional<RemoteWindow> ProxyTable::lookup(HWND proxy) const
{
    auto value = reinterpret_cast<UINT_PTR>(proxy) & ~UINT_PTR(1);
    if ((value & 3) != 2 || value < 4)
        return std::nullopt;
    auto index = (value >> 2) - 1;
    std::lock_guard lock(m_mutex);
    if (index >= m_windows.size())
        return std::nullopt;
    return m_windows[index];
}

} // namespace vq::wm::remote
