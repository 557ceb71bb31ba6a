// HTTP requests through libcurl: one handle per client so that connections are kept between
// requests, TLS always verified (against the system's authorities, or a file of the account's
// own), redirects never followed on their own, and basic authentication sent with every request.
#pragma once

#include "sync/status.h"

#include <map>
#include <string>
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
};

struct HttpResponse {
    long status = 0;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    std::string header(const std::string& lower_name) const;
};

class HttpClient {
public:
    // `ca_file`: a PEM file of authorities to trust instead of the system's; empty for none.
    HttpClient(Credentials credentials, std::string ca_file);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Fails only when no answer came (network, TLS, a body too large); any HTTP status is a
    // response.
    Result<HttpResponse> send(const HttpRequest& request);
    // Seconds spent in transfers so far (waiting on the network and the server).
    double transfer_seconds() const { return m_transfer_seconds; }

private:
    void* m_curl;
    Credentials m_credentials;
    std::string m_ca_file;
    double m_transfer_seconds = 0;
};

} // namespace vq::sync
