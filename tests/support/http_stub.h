// A tiny HTTP server on 127.0.0.1 for tests: each connection's one request goes to a handler,
// whose answer (raw bytes) is sent back before the connection is closed, at once or a byte at a
// time as a slow or hostile server would. With forward() the handler can pass requests on to a
// real server, and fail the ones a test picks.
#pragma once

#include "support/radicale_server.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <poll.h>
#include <string>
#include <thread>

namespace vq::test {

// Accepts loopback connections on a background thread and lets a test decide, request by request,
// what the client gets back. The constructor opens the listening socket and starts the thread;
// serve() takes one connection at a time, reads a full request into this struct, passes it to the
// handler, sends the returned bytes and closes. A handler can build its reply with answer() or
// fetch one from another local server with forward(). The destructor wakes the thread through a
// pipe and joins it before closing the descriptors.
struct HttpExchange {
    std::string head; // request line and headers
    std::string body;
    std::string method() const { return head.substr(0, head.find(' ')); }
    std::string raw() const { return head + body; }
};

// The answer's raw bytes (empty: the connection is closed without one), and the pause before
// each byte (none: all at once).
struct HttpReply {
    HttpReply(std::string b)
        : bytes(std::move(b))
    {
    }
    HttpReply(std::string b, std::chrono::milliseconds each)
        : bytes(std::move(b))
        , pause(each)
    {
    }
    std::string bytes;
    std::chrono::milliseconds pause { 0 };
};

class HttpStub {
public:
    using Handler = std::function<HttpReply(const HttpExchange&)>;

    explicit HttpStub(Handler handler)
        : m_handler(std::move(handler))
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(m_listen, 16) == 0 &&
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            m_port = ntohs(a.sin_port);
        if (pipe(m_stop) == 0)
            m_thread = std::thread([this] { serve(); });
    }
    ~HttpStub()
    {
        if (m_thread.joinable()) {
            (void)!write(m_stop[1], "x", 1);
            m_thread.join();
        }
        close(m_listen);
        close(m_stop[0]);
        close(m_stop[1]);
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    int requests() const { return m_requests; }
    // Bytes sent so far of answers given a byte at a time.
    size_t dripped() const { return m_dripped; }

    static std::string answer(int status, const std::string& type, const std::string& body)
    {
        return "HTTP/1.1 " + std::to_string(status) + " Stub\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // Sends the request to the server on `port` and returns its whole answer.
    static std::string forward(int port, const HttpExchange& request)
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string out;
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            // One request per connection: the server closes after its answer.
            std::string head = request.head;
            // The head ends with an empty line, so inserting two characters before its end places
            // the new header after the last one. Without it the server could keep the connection
            // open, and the recv() loop below, which reads until the close, would go on waiting.
            if (size_t at = head.find("\r\nConnection:"); at == std::string::npos)
                head.insert(head.size() - 2, "Connection: close\r\n");
            std::string bytes = head + request.body;
            for (size_t sent = 0; sent < bytes.size();) {
                // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a
                // closed peer into an error return instead of a SIGPIPE that would end the test
                // program.
                ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += size_t(n);
            }
            char buffer[65536];
            ssize_t n;
            while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0)
                out.append(buffer, size_t(n));
        }
        close(fd);
        return out;
    }

private:
    void serve()
    {
        for (;;) {
            pollfd fds[2] = { { m_listen, POLLIN, 0 }, { m_stop[0], POLLIN, 0 } };
            if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
                return;
            int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            HttpExchange request;
            if (read_request(fd, request)) {
                ++m_requests;
                HttpReply reply = m_handler(request);
                bool stopped = reply.pause.count() ? !drip(fd, reply) : false;
                for (size_t sent = 0; !reply.pause.count() && sent < reply.bytes.size();) {
                    ssize_t n = ::send(fd, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += size_t(n);
                }
                if (stopped) {
                    close(fd);
                    return;
                }
            }
            close(fd);
        }
    }

    // Byte by byte, until the client goes away; false when the stub is being destroyed.
    bool drip(int fd, const HttpReply& reply)
    {
        for (char c : reply.bytes) {
            pollfd stop { m_stop[0], POLLIN, 0 };
            if (poll(&stop, 1, int(reply.pause.count())) != 0)
                return false;
            if (::send(fd, &c, 1, MSG_NOSIGNAL) != 1)
                return true;
            ++m_dripped;
        }
        return true;
    }

    static bool read_request(int fd, HttpExchange& r)
    {
        std::string data;
        char buffer[65536];
        size_t head_end = std::string::npos;
        size_t length = 0;
        for (;;) {
            // Searched again after each read until found, because the empty line may be split
            // between two reads.
            if (head_end == std::string::npos && (head_end = data.find("\r\n\r\n")) != std::string::npos) {
                r.head = data.substr(0, head_end + 4);
                std::string lower = r.head;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Header names ignore case, so the search uses a lowered copy; 17 is the length of
                // the text searched for. Without the header the length stays 0 and the body is
                // empty. With a 38-byte head and Content-Length: 5, the request is complete at 43
                // bytes.
                if (size_t at = lower.find("\r\ncontent-length:"); at != std::string::npos)
                    length = std::strtoul(lower.c_str() + at + 17, nullptr, 10);
            }
            if (head_end != std::string::npos && data.size() >= head_end + 4 + length) {
                r.body = data.substr(head_end + 4, length);
                // Keep-alive is not offered: the connection closes after the answer.
                if (size_t at = r.head.find("\r\nConnection:"); at != std::string::npos)
                    r.head.erase(at + 2, r.head.find("\r\n", at + 2) - at);
                return true;
            }
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            data.append(buffer, size_t(n));
        }
    }

    Handler m_handler;
    int m_listen = -1;
    int m_port = -1;
    int m_stop[2] = { -1, -1 };
    std::atomic<int> m_requests = 0;
    std::atomic<size_t> m_dripped = 0;
    std::thread m_thread;
};

} // namespace vq::test
