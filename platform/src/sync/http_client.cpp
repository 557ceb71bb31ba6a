// libcurl underneath HttpClient; curl's own messages (never holding the password) explain
// failures.
#include "sync/http_client.h"

#include "sync/url.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <sys/stat.h>

namespace vq::sync {

namespace {

// A multiget of many cards with pictures is large; an answer past this is refused, not kept.
constexpr size_t k_max_body = size_t(256) << 20;
constexpr long k_connect_timeout_s = 15;

struct Received {
    HttpResponse* response;
    CURL* curl;
    const HttpRequest* request;
    size_t bytes = 0;
    bool too_large = false;
    bool refused = false; // by the request's own reader
};

size_t on_body(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Received*>(user);
    size_t n = size * count;
    if (r->bytes + n > k_max_body) {
        r->too_large = true;
        return 0;
    }
    r->bytes += n;
    if (!r->request->on_body) {
        r->response->body.append(data, n);
        return n;
    }
    long status = 0;
    curl_easy_getinfo(r->curl, CURLINFO_RESPONSE_CODE, &status);
    if (!r->request->on_body(status, std::string_view(data, n))) {
        r->refused = true;
        return 0;
    }
    return n;
}

size_t on_header(char* data, size_t size, size_t count, void* user)
{
    auto* r = static_cast<Received*>(user);
    size_t n = size * count;
    // curl's header data has no terminating null, so its length must go with it.
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    // A status line (an interim 100 Continue, then the final one) starts a new set of headers.
    if (line.rfind("HTTP/", 0) == 0) {
        r->response->headers.clear();
        return n;
    }
    size_t colon = line.find(':');
    // The blank line that ends the headers comes here too; returning n tells curl to go on.
    if (colon == std::string_view::npos)
        return n;
    // Header names are case-insensitive in HTTP, so they are stored in lower case, the form
    // header() looks up.
    std::string name(line.substr(0, colon));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    // A repeated header is joined to the earlier value: "DAV: 1" and then "DAV: addressbook" give
    // "1, addressbook".
    std::string& slot = r->response->headers[name];
    slot += (slot.empty() ? "" : ", ") + std::string(value);
    return n;
}

// Plain http goes out only over a connection to this machine's own loopback interface, the
// only place basic authentication cannot be overheard; checked once connected, before a byte
// of the request is sent, whatever name led there.
struct Connected {
    bool refused = false;
    std::string address;
};

int on_connected(void* user, char* primary_ip, char*, int, int)
{
    auto* c = static_cast<Connected*>(user);
    c->address = primary_ip ? primary_ip : "";
    c->refused = !loopback_address(c->address);
    return c->refused ? CURL_PREREQFUNC_ABORT : CURL_PREREQFUNC_OK;
}

// Called many times a second while bytes move, and about once a second while none do. A request
// cut short may have done its work on the server: the sync finds that out at its next run.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* stop = static_cast<const std::atomic<bool>*>(user);
    return stop && stop->load() ? 1 : 0;
}

// Separates what the user can settle, a certificate or a URL, from the rest: failed name lookups,
// refused connections and timeouts all become network.
Trouble trouble_of(CURLcode code)
{
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return Trouble::tls;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return Trouble::config;
    default:
        return Trouble::network;
    }
}

} // namespace

// The name must already be in lower case. An absent header and an empty one both give an empty
// string.
std::string HttpResponse::header(const std::string& lower_name) const
{
    auto it = headers.find(lower_name);
    return it == headers.end() ? std::string() : it->second;
}

HttpClient::HttpClient(Credentials credentials, std::string ca_file)
    : m_credentials(std::move(credentials))
    , m_ca_file(std::move(ca_file))
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
}

HttpClient::~HttpClient()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
    // The copy of the password in this object goes before the memory is handed back.
    std::fill(m_credentials.password.begin(), m_credentials.password.end(), '\0');
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request)
{
    CURL* curl = static_cast<CURL*>(m_curl);
    if (!curl)
        return Status(Trouble::network, "cannot start an HTTP client");
    // TLS opens the file for reading, which would wait for ever on a pipe.
    struct stat ca {};
    if (!m_ca_file.empty() && (stat(m_ca_file.c_str(), &ca) != 0 || !S_ISREG(ca.st_mode)))
        return Status(Trouble::config, "the CA file " + m_ca_file + " is not a plain file");
    // A reset keeps the handle's open connections and TLS sessions.
    curl_easy_reset(curl);
    HttpResponse response;
    Received received { &response, curl, &request };
    char error[CURL_ERROR_SIZE] = "";
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, k_connect_timeout_s);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(m_deadline.count()));
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, m_stop);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_ca_file.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_ca_file.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "vqsync/1");
    if (!m_credentials.user.empty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_credentials.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_credentials.password.c_str());
    }
    if (request.method == "GET") {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (!request.body.empty() || request.method == "PUT") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        }
    }
    curl_slist* headers = nullptr;
    for (const std::string& h : request.headers)
        headers = curl_slist_append(headers, h.c_str());
    headers = curl_slist_append(headers, "Expect:"); // no 100-continue round trip
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &received);
    Connected connected;
    if (request.url.rfind("http://", 0) == 0) {
        curl_easy_setopt(curl, CURLOPT_PREREQFUNCTION, on_connected);
        curl_easy_setopt(curl, CURLOPT_PREREQDATA, &connected);
    }

    CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    double seconds = 0;
    if (curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME, &seconds) == CURLE_OK)
        m_transfer_seconds += seconds;
    if (connected.refused)
        return Status(Trouble::config,
                      request.method + " " + request.url + " was refused here: it leads to " + connected.address +
                          ", not to this machine, and plain http would send the password in the clear");
    if (received.refused)
        return Status(Trouble::protocol, request.method + " " + request.url + ": the answer cannot be read");
    if (received.too_large)
        return Status(Trouble::protocol, request.method + " " + request.url + ": the answer is larger than " +
                                             std::to_string(k_max_body >> 20) + " MiB");
    if (code == CURLE_ABORTED_BY_CALLBACK && m_stop && m_stop->load())
        return Status(Trouble::stopped, "stopped before " + request.method + " " + request.url + " was answered");
    double connected_after = 0; // 0: no connection was made (which has a time-out of its own)
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME, &connected_after);
    if (code == CURLE_OPERATION_TIMEDOUT && connected_after > 0)
        return Status(Trouble::network, request.method + " " + request.url + " was not answered within " +
                                            std::to_string(m_deadline.count() / 1000) + " s");
    if (code != CURLE_OK) {
        std::string why = error[0] ? error : curl_easy_strerror(code);
        Trouble t = trouble_of(code);
        if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE)
            return Status(t, "the server's TLS certificate does not verify (" + why +
                                 "); a server with a certificate of its own needs --ca-file FILE");
        if (t == Trouble::tls)
            return Status(t, "no TLS connection with " + request.url + ": " + why);
        return Status(t, "cannot reach " + request.url + ": " + why);
    }
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    return response;
}

} // namespace vq::sync
