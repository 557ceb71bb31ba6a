// One process's endpoint: its server, and the calls it makes to the endpoints of the user's
// other processes through proxy handles. Everything but the server thread runs on the UI thread.
#pragma once

#include "wm/remote/client.h"
#include "wm/remote/proxy_table.h"
#include "wm/remote/server.h"

namespace vq::wm::remote {

class Endpoint {
public:
    Endpoint(LocalOps& ops, Server::Dispatch dispatch, Pump pump);

    // Uses `folder` (created when missing, refused when not private) and listens there. False
    // with the reason in `why` (when given) when it cannot listen; other endpoints are still
    // reachable if the folder was usable.
    bool start(const std::string& folder, std::string* why = nullptr);
    void stop();

    HWND find_window(LPCWSTR className, LPCWSTR windowName);
    bool is_alive(HWND proxy);
    LRESULT send(HWND proxy, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL post(HWND proxy, UINT msg, WPARAM wParam, LPARAM lParam);
    BOOL set_foreground(HWND proxy, UINT_PTR flags);
    LRESULT send_copy_data(HWND proxy, const COPYDATASTRUCT* data);

private:
    // The reply of process `pid`'s endpoint; nullopt when it did not answer. A socket whose
    // process is gone (connection refused) is removed.
    std::optional<std::int64_t> call(pid_t pid, const Request& request);
    std::optional<std::int64_t> call_window(HWND proxy, Request request);

    Server m_server;
    Pump m_pump;
    ProxyTable m_proxies;
    std::string m_folder; // empty until start found a usable folder
};

} // namespace vq::wm::remote
