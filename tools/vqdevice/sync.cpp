// The contact sync from the command line: `sync account` finds the address book and keeps the
// account; `sync --once` runs one sync; `sync --watch` keeps syncing until stopped.
#include "commands.h"

#include "sync/discovery.h"
#include "sync/engine.h"
#include "sync/password.h"
#include "sync/watch.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <pthread.h>
#include <set>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace vqdevice {

namespace {

using vq::sync::Trouble;

constexpr unsigned long long k_max_interval_s = 24 * 3600;

// 2 when the account must be set anew before any run can succeed (a service manager need not
// start the tool again), 1 when a later run may succeed by itself.
int failed_sync(const vq::sync::Status& s)
{
    return vq::sync::account_fault(s.trouble()) ? bad_input(s.message()) : failed(s.message());
}

std::string absolute(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::path p = std::filesystem::absolute(path, ignored);
    return p.empty() ? path : p.lexically_normal().string();
}

// One line from standard input, not echoed when it is a terminal.
std::string read_password_line()
{
    bool terminal = isatty(STDIN_FILENO);
    termios saved {};
    if (terminal) {
        std::fprintf(stderr, "password: ");
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::fprintf(stderr, "\n");
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

std::string counts_of(const vq::sync::SyncReport& r)
{
    return std::to_string(r.downloaded) + " from the server, " + std::to_string(r.uploaded) + " to the server, " +
           std::to_string(r.deleted_here) + " deleted here, " + std::to_string(r.deleted_there) +
           " deleted on the server, " + std::to_string(r.conflicts) + " conflicts";
}

bool did_anything(const vq::sync::SyncReport& r)
{
    return r.downloaded || r.uploaded || r.deleted_here || r.deleted_there || !r.notes.empty();
}

// A finished run says "synced: ..."; a failed one says why on stderr, with what it did before
// (kept: whole batches), and no line that reads as success. Notes go to stdout either way.
void print_run(const vq::sync::Status& outcome, const vq::sync::SyncReport& r)
{
    if (outcome.ok()) {
        std::printf("synced: %s\n", counts_of(r).c_str());
    } else if (did_anything(r)) {
        std::fprintf(stderr, "vqdevice: done before the sync stopped: %s\n", counts_of(r).c_str());
    }
    for (const std::string& note : r.notes)
        std::printf("%s\n", note.c_str());
    std::fflush(stdout);
}

// SIGINT and SIGTERM (a service manager's stop) set `stop` and call `then`, on a thread of their
// own: blocked everywhere else, they reach only that thread, so a request or a write under way is
// never cut by a signal, and the sync ends at its next batch boundary.
class StopOnSignal {
public:
    explicit StopOnSignal(std::function<void()> then = {})
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_waiter = std::thread([this, then = std::move(then)] {
            int which = 0;
            sigwait(&m_signals, &which);
            if (m_done)
                return;
            stop = true;
            if (then)
                then();
        });
    }
    ~StopOnSignal()
    {
        // The waiter is still in sigwait when the sync ended by itself.
        m_done = true;
        pthread_kill(m_waiter.native_handle(), SIGTERM);
        m_waiter.join();
    }

    std::atomic<bool> stop = false;

private:
    sigset_t m_signals;
    std::atomic<bool> m_done = false;
    std::thread m_waiter;
};

int watch(const vq::sync::Account& account, std::chrono::milliseconds interval)
{
    // The first run that finishes says so; later ones only what they did, and a note only the
    // first time (a card left on the server is met again at every run where the server has no
    // sync-collection), so a quiet book leaves a quiet log.
    bool first = true;
    std::set<std::string> said;
    vq::sync::Watcher watcher(account, {}, interval, [&](const vq::sync::Status& s, const vq::sync::SyncReport& r) {
        if (s.trouble() == Trouble::stopped)
            std::fprintf(stderr, "vqdevice: %s\n", s.message().c_str());
        else if (!s.ok())
            std::fprintf(stderr, "vqdevice: sync failed: %s\n", s.message().c_str());
        vq::sync::SyncReport shown = r;
        shown.notes.clear();
        for (const std::string& note : r.notes)
            if (said.insert(note).second)
                shown.notes.push_back(note);
        if ((first && s.ok()) || did_anything(shown))
            print_run(s, shown);
        first = first && !s.ok();
    });
    StopOnSignal signals([&] { watcher.stop(); });
    vq::sync::Status outcome = watcher.run();
    return outcome.ok() ? 0 : failed(outcome.message());
}

} // namespace

int set_sync_account(const Args& args)
{
    auto user = args.value("--user");
    auto file = args.value("--password-file");
    bool secret_service = args.has("--secret-service");
    if (!user || user->empty())
        return bad_input("sync account needs --user NAME");
    if (file.has_value() == secret_service)
        return bad_input("sync account needs one of --password-file FILE and --secret-service");
    auto url = vq::sync::account_url(args.positional[0]);
    if (!url.ok())
        return failed_sync(url.status());

    vq::sync::Account account;
    account.url = args.positional[0];
    account.user = *user;
    std::string password;
    if (file) {
        account.store = vq::sync::PasswordStore::file;
        account.password_file = absolute(*file);
        auto read = vq::sync::read_password_file(account.password_file);
        if (!read.ok())
            return failed_sync(read.status());
        password = read.value();
    } else {
        account.store = vq::sync::PasswordStore::secret_service;
        if (!vq::sync::secret_service_present())
            return bad_input("this desktop session has no Secret Service: use --password-file FILE");
        password = read_password_line();
        if (password.empty())
            return bad_input("no password was given on standard input");
    }
    if (auto ca = args.value("--ca-file")) {
        account.ca_file = absolute(*ca);
        if (access(account.ca_file.c_str(), R_OK) != 0)
            return bad_input("cannot read the CA file " + account.ca_file);
    }

    vq::sync::HttpClient http({ account.user, password }, account.ca_file);
    vq::sync::Dav dav(http);
    auto book = vq::sync::find_address_book(dav, url.value());
    if (!book.ok())
        return failed_sync(book.status());
    account.book = book->url.text();
    if (secret_service)
        if (auto s = vq::sync::store_secret(account, password); !s.ok())
            return failed_sync(s);
    if (auto s = vq::sync::save_account(account); !s.ok())
        return failed_sync(s);
    std::printf("address book \"%s\" at %s%s\n", book->name.c_str(), account.book.c_str(),
                book->created ? " (made now)" : "");
    return 0;
}

int run_sync(const Args& args)
{
    bool once = args.has("--once"), watching = args.has("--watch");
    if (once == watching)
        return bad_input("sync needs one of --once and --watch");
    std::chrono::milliseconds interval = std::chrono::seconds(60);
    if (auto text = args.value("--interval")) {
        auto seconds = parse_number(*text, k_max_interval_s);
        if (!watching || !seconds || *seconds == 0)
            return bad_input("--interval takes a number of seconds from 1, with --watch");
        interval = std::chrono::seconds(*seconds);
    }
    auto account = vq::sync::load_account();
    if (!account.ok())
        return failed_sync(account.status());
    if (watching)
        return watch(account.value(), interval);
    StopOnSignal signals;
    vq::sync::SyncOptions options;
    options.stop = &signals.stop;
    vq::sync::SyncReport report;
    vq::sync::Status outcome = vq::sync::sync_account(account.value(), options, report);
    int code = outcome.ok() ? 0 : failed_sync(outcome);
    print_run(outcome, report);
    return code;
}

} // namespace vqdevice
