// `phone follow`: the desktop phone program's call history mirrored into the device's call log,
// once or for as long as it runs. Following looks at the history's files five times a second and
// mirrors after each change the phone program makes to them; a history that cannot be read is
// said once and tried again at its next change.
#include "commands.h"

#include "phone/history_mirror.h"

#include <csignal>
#include <cstdio>
#include <set>
#include <sys/stat.h>
#include <tuple>

namespace vqdevice {

namespace {

constexpr long k_look_every_ns = 200'000'000;

void print_report(const vq::phone::MirrorReport& report, std::set<std::string>& said)
{
    std::printf("mirrored: %d calls from the phone's history, %d of them missed\n", report.mirrored, report.missed);
    for (const std::string& why : report.skipped)
        if (said.insert(why).second)
            std::printf("skipped: %s\n", why.c_str());
    std::fflush(stdout);
}

// What the store's files look like: the phone program's writes change the database or its
// write-ahead log.
using Look = std::vector<std::tuple<bool, ino_t, off_t, long, long>>;
Look look_at(const std::string& path)
{
    Look look;
    for (const std::string& file : { path, path + "-wal" }) {
        struct stat st {};
        bool there = ::stat(file.c_str(), &st) == 0;
        look.emplace_back(there, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    }
    return look;
}

int follow(const std::string& path)
{
    // SIGINT and SIGTERM (a service manager's stop) end the loop between two mirrorings.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    std::optional<Look> seen;
    std::string trouble;
    std::set<std::string> said;
    bool first = true;
    for (;;) {
        Look now = look_at(path);
        if (now != seen) {
            seen = now;
            auto report = vq::phone::mirror_phone_history(path);
            if (!report.ok()) {
                if (report.status().message() != trouble)
                    std::fprintf(stderr, "vqdevice: %s\n", report.status().message().c_str());
                trouble = report.status().message();
                if (report.status().fault() == vq::store::Fault::busy)
                    seen.reset(); // a lock passes by itself: try again
            } else {
                trouble.clear();
                if (first || report.value().mirrored || !report.value().skipped.empty())
                    print_report(report.value(), said);
                first = false;
            }
        }
        timespec wait { 0, k_look_every_ns };
        int signal = sigtimedwait(&stops, nullptr, &wait);
        if (signal == SIGINT || signal == SIGTERM)
            return 0;
    }
}

} // namespace

int follow_phone(const Args& args)
{
    std::string path = vq::phone::phone_history_path();
    if (!args.has("--once"))
        return follow(path);
    auto report = vq::phone::mirror_phone_history(path);
    if (!report.ok())
        return failed(report.status().message());
    std::set<std::string> said;
    print_report(report.value(), said);
    return 0;
}

} // namespace vqdevice
