// The record beside a store is one line: "sound DEV INO SIZE MSEC MNSEC CSEC CNSEC", "partly" and
// the same numbers, or "damaged" after a damage report. It is read and written without following links and never through a
// pipe; a record that cannot be read or written only costs the next process a check.
#include "store/check_record.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>
#include <utility>

namespace vq::store::check_record {

namespace {

bool same(const FileState& a, const FileState& b)
{
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
           a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec && a.ctime.tv_nsec == b.ctime.tv_nsec;
}

// The sound state of each file this process knows, by the file's identity. Never destroyed:
// stores held by other static objects close, and note their last writes here, at exit.
struct Known {
    std::mutex lock;
    std::map<std::pair<dev_t, ino_t>, FileState> states;
};
Known& known()
{
    static Known* k = new Known;
    return *k;
}

enum class Recorded { nothing, sound, partly, damaged };

// An open descriptor of the record file, or -1; only a regular file is used.
int open_record(const std::string& path, int flags)
{
    int fd = ::open(path_of(path).c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Recorded read_record(const std::string& path, FileState& out)
{
    int fd = open_record(path, O_RDONLY);
    if (fd < 0)
        return Recorded::nothing;
    char text[160] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    if (n <= 0)
        return Recorded::nothing;
    if (std::strncmp(text, "damaged", 7) == 0)
        return Recorded::damaged;
    std::uintmax_t dev = 0, ino = 0;
    std::intmax_t size = 0, ms = 0, mns = 0, cs = 0, cns = 0;
    char kind[8] = {};
    if (std::sscanf(text, "%7s %ju %ju %jd %jd %jd %jd %jd", kind, &dev, &ino, &size, &ms, &mns, &cs, &cns) != 8)
        return Recorded::nothing;
    out = FileState { dev_t(dev), ino_t(ino), off_t(size), { time_t(ms), long(mns) }, { time_t(cs), long(cns) } };
    return std::strcmp(kind, "sound") == 0  ? Recorded::sound
         : std::strcmp(kind, "partly") == 0 ? Recorded::partly
                                            : Recorded::nothing;
}

void write_record(const std::string& path, const std::string& line)
{
    int fd = open_record(path, O_WRONLY | O_CREAT);
    if (fd < 0)
        return;
    // One write of a short line: a reader sees the old line or the new one, or a torn one, which
    // it does not understand and answers with a check.
    if (pwrite(fd, line.data(), line.size(), 0) == ssize_t(line.size()))
        (void)!ftruncate(fd, off_t(line.size()));
    ::close(fd);
}

void record_state(const std::string& path, const char* kind, const FileState& s)
{
    char line[160];
    std::snprintf(line, sizeof line, "%s %ju %ju %jd %jd %jd %jd %jd\n", kind, std::uintmax_t(s.dev),
                  std::uintmax_t(s.ino), std::intmax_t(s.size), std::intmax_t(s.mtime.tv_sec),
                  std::intmax_t(s.mtime.tv_nsec), std::intmax_t(s.ctime.tv_sec), std::intmax_t(s.ctime.tv_nsec));
    write_record(path, line);
}

} // namespace

bool state_of(const std::string& path, FileState& out)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    out = FileState { st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim };
    return true;
}

bool is_sound(const std::string& path, const FileState& state)
{
    FileState recorded;
    Recorded what = read_record(path, recorded);
    if (what == Recorded::damaged)
        return false;
    Known& k = known();
    std::lock_guard guard(k.lock);
    auto it = k.states.find({ state.dev, state.ino });
    if (it != k.states.end() && same(it->second, state))
        return true;
    if (what != Recorded::sound || !same(recorded, state))
        return false;
    k.states[{ state.dev, state.ino }] = state;
    return true;
}

void note_sound(const std::string& path, const FileState& state)
{
    {
        Known& k = known();
        std::lock_guard guard(k.lock);
        k.states[{ state.dev, state.ino }] = state;
    }
    record_state(path, "sound", state);
}

bool is_partly_sound(const std::string& path, const FileState& state)
{
    FileState recorded;
    return is_sound(path, state) || (read_record(path, recorded) == Recorded::partly && same(recorded, state));
}

void note_partly_sound(const std::string& path, const FileState& state)
{
    if (!is_sound(path, state))
        record_state(path, "partly", state);
}

void note_own_change(const std::string& path, const FileState& before, const FileState& after)
{
    if (same(before, after) || !is_sound(path, before))
        return;
    note_sound(path, after);
}

void note_damaged(const std::string& path)
{
    FileState state;
    if (state_of(path, state)) {
        Known& k = known();
        std::lock_guard guard(k.lock);
        k.states.erase({ state.dev, state.ino });
    }
    write_record(path, "damaged\n");
}

} // namespace vq::store::check_record
