// A helper thread that wakes a callback when named files in one folder are written (inotify),
// so a store sees another process's commits without polling.
#pragma once

#include "store/status.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vq::store {

class FileWatcher {
public:
    // `on_change` runs on the watcher thread: it must only hand work on, never touch the store.
    static Result<std::unique_ptr<FileWatcher>> start(const std::string& folder, std::vector<std::string> names,
                                                      std::function<void()> on_change);
    ~FileWatcher();
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

private:
    FileWatcher(int inotify_fd, int stop_fd, std::vector<std::string> names, std::function<void()> on_change);
    void run();

    int m_inotify_fd;
    int m_stop_fd;
    std::vector<std::string> m_names;
    std::function<void()> m_on_change;
    std::thread m_thread;
};

} // namespace vq::store
