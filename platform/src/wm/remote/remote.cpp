// This process's endpoint, bound to the window system: requests from other processes run as
// UI-thread tasks on real windows, and a waiting sender keeps running this process's UI tasks.
#include "wm/remote.h"

#include "fs/device.h"
#include "wm/remote/endpoint.h"
#include "wm/remote/folder.h"
#include "wm/ui_thread.h"

#include <cstdio>
#include <memory>

namespace vq::wm::remote {

namespace {

HWND local_handle(std::uint64_t value) { return reinterpret_cast<HWND>(UINT_PTR(value)); }

class WindowSystemOps final : public LocalOps {
public:
    std::uint64_t find(LPCWSTR className, LPCWSTR windowName) override
    {
        return reinterpret_cast<UINT_PTR>(find_local_top_level(className, windowName));
    }
    std::int64_t send(std::uint64_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return SendMessageW(local_handle(hwnd), msg, wParam, lParam);
    }
    bool post(std::uint64_t hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        return PostMessageW(local_handle(hwnd), msg, wParam, lParam);
    }
    bool foreground(std::uint64_t hwnd, bool withOwned) override
    {
        HWND h = local_handle(hwnd);
        if (!IsWindow(h))
            return false;
        return SetForegroundWindow(withOwned ? local_handle(hwnd | FOREGROUND_WITH_OWNED) : h);
    }
    bool alive(std::uint64_t hwnd) override { return IsWindow(local_handle(hwnd)); }
    std::int64_t copy_data(std::uint64_t hwnd, std::uint64_t tag, std::span<const std::uint8_t> data) override
    {
        // The sender's window means nothing here; the receiver may not keep the pointer.
        COPYDATASTRUCT copy { ULONG_PTR(tag), DWORD(data.size()),
                              data.empty() ? nullptr : const_cast<std::uint8_t*>(data.data()) };
        return SendMessageW(local_handle(hwnd), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    }
};

WindowSystemOps g_ops;
std::unique_ptr<Endpoint> g_endpoint;

} // namespace

bool start()
{
    if (g_endpoint)
        return true;
    g_endpoint = std::make_unique<Endpoint>(g_ops, run_on_ui_thread, run_pending_ui_tasks);
    // A folder refused (open to others, say) is passed over for the next, which every other
    // process of the user passes over to as well.
    std::string refused;
    for (const std::string& folder : candidate_folders()) {
        std::string why;
        if (g_endpoint->start(folder, &why)) {
            if (!refused.empty())
                std::fprintf(stderr, "%s: %s; the endpoints are kept in %s instead\n", fs::executable_name().c_str(),
                             refused.c_str(), folder.c_str());
            return true;
        }
        refused += (refused.empty() ? "" : "; ") + why;
    }
    // The program runs on; other processes of the user cannot find its windows, so say why.
    std::fprintf(stderr, "%s: %s; other starts of the program cannot find this one\n", fs::executable_name().c_str(),
                 refused.c_str());
    return false;
}

void stop()
{
    if (g_endpoint)
        g_endpoint->stop();
    g_endpoint.reset();
}

HWND find_window(LPCWSTR className, LPCWSTR windowName)
{
    return g_endpoint ? g_endpoint->find_window(className, windowName) : nullptr;
}

bool is_alive(HWND proxy) { return g_endpoint && g_endpoint->is_alive(proxy); }

LRESULT send(HWND proxy, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return g_endpoint ? g_endpoint->send(proxy, msg, wParam, lParam) : 0;
}

BOOL post(HWND proxy, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return g_endpoint ? g_endpoint->post(proxy, msg, wParam, lParam) : FALSE;
}

BOOL set_foreground(HWND proxy, UINT_PTR flags)
{
    return g_endpoint ? g_endpoint->set_foreground(proxy, flags) : FALSE;
}

LRESULT send_copy_data(HWND proxy, const COPYDATASTRUCT* data)
{
    return g_endpoint ? g_endpoint->send_copy_data(proxy, data) : 0;
}

} // namespace vq::wm::remote
