// HTTP requests through libcurl: one handle per client so that connections are kept between
// requests, TLS always verified (against the system's authorities, or a file of the account's
// own), redirects never followed on their own, and basic authentication sent with every request.
#pragma once

#include "sync/status.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vq::sync {

struct Credentials {
    std::string user;
    std::string password; // never logged, printed or written anywhere
};

struct HttpRequest {
    std::string method;
    std::string url;
    std::vector<std::string> headers; // "Name: value"
    std::string body;
    // Where the answer's body goes as it arrives, with the answer's status, instead of into the
    // response; false gives the request up (the reader has said why).
    std::function<bool(long status, std::string_view bytes)> on_body = {};
};

struct HttpResponse {
    long status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    std::string header(const std::string& lower_name) const;
};

class HttpClient {
public:
    // Long enough for a large book's first listing on a server still building its caches.
    static constexpr std::chrono::milliseconds k_default_deadline = std::chrono::minutes(5);

    // `ca_file`: a PEM file of authorities to trust instead of the system's; empty for none.
    HttpClient(Credentials credentials, std::string ca_file);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Fails only when no answer came (network, TLS, a body too large, the deadline passed, a
    // stop asked for); any HTTP status is a response.
    Result<HttpResponse> send(const HttpRequest& request);
    // How long one whole request may take, from its start to its answer's last byte: a server
    // that sends a byte now and then holds nobody for longer.
    void set_deadline(std::chrono::milliseconds deadline) { m_deadline = deadline; }
    // Once `*stop` is true, a request under way ends within a second with Trouble::stopped.
    void set_stop(const std::atomic<bool>* stop) { m_stop = stop; }
    // Seconds spent in transfers so far (waiting on the network and the server).
    double transfer_seconds() const { return m_transfer_seconds; }

private:
    void* m_curl;
    Credentials m_credentials;
    std::string m_ca_file;
    double m_transfer_seconds = 0;
    std::chrono::milliseconds m_deadline = k_default_deadline;
    const std::atomic<bool>* m_stop = nullptr;
};

} // namespace vq::sync
