// inotify watch of a folder, filtered to the store's own files; stopped through an eventfd.
#include "store/file_watcher.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace vq::store {

// Runs a thread that calls on_change after one of the named files in a folder is written, created
// or moved in. start makes the descriptors, then the object, then the thread; run loops until the
// destructor signals the eventfd and joins. on_change runs on that thread, so it must not destroy
// the watcher, which would then join itself.
Result<std::unique_ptr<FileWatcher>> FileWatcher::start(const std::string& folder, std::vector<std::string> names,
                                                        std::function<void()> on_change)
{
    int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (in < 0)
        return Status(Fault::other, std::string("cannot watch ") + folder + ": " + std::strerror(errno));
    // The folder, not the files: a watched file may not exist yet.
    if (inotify_add_watch(in, folder.c_str(), IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_MOVED_TO) < 0) {
        // Built before close, which may change errno.
        Status failure(Fault::other, std::string("cannot watch ") + folder + ": " + std::strerror(errno));
        close(in);
        return failure;
    }
    int stop = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop < 0) {
        Status failure(Fault::other, std::string("cannot watch ") + folder + ": " + std::strerror(errno));
        close(in);
        return failure;
    }
    std::unique_ptr<FileWatcher> watcher(new FileWatcher(in, stop, std::move(names), std::move(on_change)));
    // Started last, because run uses the fields at once; the raw pointer holds because the
    // destructor joins.
    watcher->m_thread = std::thread([w = watcher.get()] { w->run(); });
    return watcher;
}

FileWatcher::FileWatcher(int inotify_fd, int stop_fd, std::vector<std::string> names, std::function<void()> on_change)
    : m_inotify_fd(inotify_fd)
    , m_stop_fd(stop_fd)
    , m_names(std::move(names))
    , m_on_change(std::move(on_change))
{
}

FileWatcher::~FileWatcher()
{
    // An eventfd takes an eight-byte count, and a nonzero one wakes the poll in run.
    std::uint64_t one = 1;
    (void)!write(m_stop_fd, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    // Closed only after the join, as run may be using both descriptors until then.
    close(m_inotify_fd);
    close(m_stop_fd);
}

void FileWatcher::run()
{
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd fds[2] = { { m_inotify_fd, POLLIN, 0 }, { m_stop_fd, POLLIN, 0 } };
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Stopping wins over events still waiting, which are then not reported.
        if (fds[1].revents)
            return;
        bool relevant = false;
        // Reads until the non-blocking descriptor is empty, so a burst of events ends in one call.
        for (;;) {
            ssize_t n = read(m_inotify_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (char* p = buffer; p < buffer + n;) {
                auto* event = reinterpret_cast<inotify_event*>(p);
                // The queue overflowed and events were lost, so one of the named files is assumed
                // to be among them.
                if (event->mask & IN_Q_OVERFLOW)
                    relevant = true;
                else if (event->len && std::find(m_names.begin(), m_names.end(), event->name) != m_names.end())
                    relevant = true;
                // Records vary in length: `len` covers the name and its padding.
                p += sizeof(inotify_event) + event->len;
            }
        }
        if (relevant)
            m_on_change();
    }
}

} // namespace vq::store
