// A real CardDAV server for tests: Radicale on 127.0.0.1 on a free port, with its storage, its
// one user (alice) and its log in a folder of the test's own; started by the constructor,
// stopped (or killed, and started again on the same port and storage) by the test.
#pragma once

#include "support/process.h"
#include "support/temp_dir.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>


namespace vq::test {

// A port on 127.0.0.1 that nothing listens on now.
inline int free_loopback_port()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    int port = -1;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
        port = ntohs(a.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

inline bool accepts_connections(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (fd >= 0)
        close(fd);
    return ok;
}

class RadicaleServer {
public:
    static constexpr const char* user = "alice";
    static constexpr const char* password = "correct horse";

    struct Tls {
        std::string certificate;
        std::string key;
    };

    explicit RadicaleServer(std::string folder, Tls tls = {})
        : m_folder(std::move(folder))
        , m_tls(std::move(tls))
    {
        std::filesystem::create_directories(m_folder + "/storage");
        write_file(m_folder + "/users", std::string(user) + ":" + password + "\n");
        m_port = free_loopback_port();
        std::string config = "[server]\nhosts = 127.0.0.1:" + std::to_string(m_port) + "\n";
        if (!m_tls.certificate.empty())
            config += "ssl = True\ncertificate = " + m_tls.certificate + "\nkey = " + m_tls.key + "\n";
        config += "[auth]\ntype = htpasswd\nhtpasswd_filename = " + m_folder +
                  "/users\nhtpasswd_encryption = plain\ndelay = 0\n"
                  "[rights]\ntype = owner_only\n[storage]\nfilesystem_folder = " +
                  m_folder +
                  "/storage\n"
                  "[web]\ntype = none\n[logging]\nlevel = warning\n";
        write_file(m_folder + "/config", config);
        start();
    }
    ~RadicaleServer() { stop(SIGTERM); }
    RadicaleServer(const RadicaleServer&) = delete;
    RadicaleServer& operator=(const RadicaleServer&) = delete;

    // Starts the server and waits until it listens; false when it does not come up.
    bool start()
    {
        m_server = start_logged({ "radicale", "--config", m_folder + "/config" }, m_folder + "/log");
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_server.started() && std::chrono::steady_clock::now() < deadline) {
            if (accepts_connections(m_port))
                return true;
            if (!m_server.running()) {
                m_server = {};
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // SIGTERM for a stop, SIGKILL for a crash.
    void stop(int signal)
    {
        m_server.stop(signal);
        m_server = {};
    }
    bool running() const { return m_server.started(); }

    int port() const { return m_port; }
    std::string url() const
    {
        return std::string(m_tls.certificate.empty() ? "http" : "https") + "://127.0.0.1:" + std::to_string(m_port) +
               "/";
    }
    std::string log() const { return read_file(m_folder + "/log"); }
    // The cards of every address book of the user, as the server stores them.
    std::vector<std::string> stored_cards() const
    {
        std::vector<std::string> cards;
        std::error_code ignored;
        std::string home = m_folder + "/storage/collection-root/" + user;
        for (auto it = std::filesystem::recursive_directory_iterator(home, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (it->path().extension() == ".vcf" && it->path().string().find("/.Radicale") == std::string::npos)
                cards.push_back(read_file(it->path().string()));
        return cards;
    }

private:
    std::string m_folder;
    Tls m_tls;
    int m_port = -1;
    Process m_server;
};

// A self-made certificate for 127.0.0.1 (and its key) in `folder`; false when openssl fails.
inline bool make_test_certificate(const std::string& folder, RadicaleServer::Tls& out)
{
    out.certificate = folder + "/cert.pem";
    out.key = folder + "/key.pem";
    Process openssl = start_logged({ "openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                     "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", out.key, "-out",
                                     out.certificate, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                                     "subjectAltName=IP:127.0.0.1" },
                                   folder + "/openssl.log");
    return openssl.wait().exit_code == 0;
}

} // namespace vq::test
