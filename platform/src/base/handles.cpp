// Handle values are multiples of 4 from 0x1000, never reused, so a stale handle finds nothing.
#include "base/handles.h"

#include <map>
#include <mutex>

namespace vq::base {

namespace {

std::mutex g_mutex;
std::map<std::uintptr_t, std::shared_ptr<KernelObject>> g_objects;
std::uintptr_t g_next = 0x1000;

} // namespace

HANDLE insert_handle(std::shared_ptr<KernelObject> object)
{
    if (!object)
        return nullptr;
    std::lock_guard lock(g_mutex);
    std::uintptr_t value = g_next;
    g_next += 4;
    g_objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> find_handle(HANDLE handle)
{
    std::lock_guard lock(g_mutex);
    auto it = g_objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == g_objects.end() ? nullptr : it->second;
}

bool remove_handle(HANDLE handle)
{
    std::shared_ptr<KernelObject> last;
    {
        std::lock_guard lock(g_mutex);
        auto it = g_objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == g_objects.end())
            return false;
        last = std::move(it->second);
        g_objects.erase(it);
    }
    // The object's destructor runs here, outside the lock.
    return true;
}

} // namespace vq::base

BOOL CloseHandle(HANDLE handle)
{
    auto found = vq::base::find_handle(handle);
    if (!found || !found->closes_with_close_handle() || !vq::base::remove_handle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
