// The client operations of an endpoint, in terms of requests to other processes.
#include "wm/remote/endpoint.h"

#include "wm/remote/folder.h"

#include <unistd.h>

namespace vq::wm::remote {

namespace {

// A text a find can carry: null (any), or a string of at most k_max_text units. Atoms and longer
// texts cannot name a window in another process.
bool carry_text(LPCWSTR text, std::optional<std::u16string>& out)
{
    if (!text)
        return true;
    // An atom is a small integer stored in the pointer, so this test has to come before the text
    // is read as a string.
    if (IS_INTRESOURCE(text))
        return false;
    std::u16string s(text);
    if (s.size() > k_max_text)
        return false;
    out = std::move(s);
    return true;
}

Request message_request(Op op, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Request request;
    request.op = op;
    request.msg = msg;
    request.wparam = wParam;
    request.lparam = lParam;
    return request;
}

// No reply and a reply of 0 both give FALSE.
BOOL succeeded(const std::optional<std::int64_t>& value) { return value && *value != 0 ? TRUE : FALSE; }

} // namespace

Endpoint::Endpoint(LocalOps& ops, Server::Dispatch dispatch, Pump pump)
    : m_server(ops, std::move(dispatch))
    , m_pump(std::move(pump))
{
}

// The folder is recorded before the server tries to listen. If listening fails this returns false,
// yet call() can still reach other processes, since it needs only m_folder.
bool Endpoint::start(const std::string& folder, std::string* why)
{
    if (!open_private_folder(folder, why))
        return false;
    m_folder = folder;
    if (m_server.start(socket_path(folder, getpid())))
        return true;
    if (why)
        *why = "cannot listen at " + socket_path(folder, getpid());
    return false;
}

void Endpoint::stop() { m_server.stop(); }

// Blocks until the exchange ends, but m_pump runs in the meantime, so UI tasks can change this
// process's state before it returns.
std::optional<std::int64_t> Endpoint::call(pid_t pid, const Request& request)
{
    if (m_folder.empty())
        return std::nullopt;
    std::string path = socket_path(m_folder, pid);
    CallResult result = call_endpoint(path, request, m_pump);
    // Only a refused connection removes the socket file; after any other failure it stays.
    if (result.status == Connect::refused)
        unlink(path.c_str());
    return result.value;
}

// A proxy handle means something only in this process: the lookup turns it into a process id and
// that process's own window value. An unknown handle gives nullopt without connecting.
std::optional<std::int64_t> Endpoint::call_window(HWND proxy, Request request)
{
    auto window = m_proxies.lookup(proxy);
    if (!window)
        return std::nullopt;
    request.hwnd = window->value;
    return call(window->pid, request);
}

HWND Endpoint::find_window(LPCWSTR className, LPCWSTR windowName)
{
    Request request;
    request.op = Op::find;
    // A text that can't be carried ends the search here; sent as null it would match any window.
    if (m_folder.empty() || !carry_text(className, request.class_name) || !carry_text(windowName, request.window_name))
        return nullptr;
    // The oldest-numbered process that has a match wins.
    for (pid_t pid : list_endpoints(m_folder, getpid())) {
        // A process that gives no valid reply yields nullopt, and the search moves on to the next
        // one.
        auto value = call(pid, request);
        // A reply that looks like a proxy is no window of that process.
        if (value && *value != 0 && !(*value & 2))
            return m_proxies.handle_for({ pid, std::uint64_t(*value) });
    }
    return nullptr;
}

bool Endpoint::is_alive(HWND proxy)
{
    Request request;
    request.op = Op::alive;
    return succeeded(call_window(proxy, request));
}

LRESULT Endpoint::send(HWND proxy, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!message_crosses(msg))
        return 0;
    // A failed call gives 0, which the caller cannot tell from a window procedure that returned 0.
    return LRESULT(call_window(proxy, message_request(Op::send, msg, wParam, lParam)).value_or(0));
}

BOOL Endpoint::post(HWND proxy, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!message_crosses(msg))
        return FALSE;
    return succeeded(call_window(proxy, message_request(Op::post, msg, wParam, lParam)));
}

BOOL Endpoint::set_foreground(HWND proxy, UINT_PTR flags)
{
    Request request;
    request.op = Op::foreground;
    // Only the low bit crosses: flags of 3 are sent as 1.
    request.flags = std::uint32_t(flags & 1);
    return succeeded(call_window(proxy, request));
}

LRESULT Endpoint::send_copy_data(HWND proxy, const COPYDATASTRUCT* data)
{
    // A null lpData is accepted when cbData is 0, and an empty block is then sent.
    if (!data || data->cbData > VQ_COPYDATA_MAX || (data->cbData && !data->lpData))
        return 0;
    Request request;
    request.op = Op::copy_data;
    request.data_tag = data->dwData;
    const auto* bytes = static_cast<const std::uint8_t*>(data->lpData);
    request.data.assign(bytes, bytes + data->cbData);
    // Moved, so that up to VQ_COPYDATA_MAX bytes are not copied a second time.
    return LRESULT(call_window(proxy, std::move(request)).value_or(0));
}

} // namespace vq::wm::remote
