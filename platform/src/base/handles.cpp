// Handle table and CloseHandle.
#include "base/handles.h"

#include <mutex>
#include <unordered_map>

namespace vq::base {

namespace {

// Maps handle values to shared objects under one lock. insert_handle gives the table a reference,
// find_handle hands out another, and remove_handle drops the table's, so an object in use outlives
// its handle.
std::mutex g_lock;
std::unordered_map<UINT_PTR, std::shared_ptr<KernelObject>> g_objects;
// Multiples of 4 from 0x100: never null, never INVALID_HANDLE_VALUE.
UINT_PTR g_next = 0x100;

} // namespace

HANDLE insert_handle(std::shared_ptr<KernelObject> object)
{
    std::lock_guard guard(g_lock);
    UINT_PTR value = g_next;
    g_next += 4;
    g_objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> find_handle(HANDLE handle)
{
    std::lock_guard guard(g_lock);
    auto it = g_objects.find(reinterpret_cast<UINT_PTR>(handle));
    return it == g_objects.end() ? nullptr : it->second;
}

bool remove_handle(HANDLE handle)
{
    std::shared_ptr<KernelObject> object;
    {
        std::lock_guard guard(g_lock);
        auto it = g_objects.find(reinterpret_cast<UINT_PTR>(handle));
        if (it == g_objects.end())
            return false;
        // Moved out so that erasing does not run the destructor under the lock; one that used the
        // table again would deadlock on this non-recursive mutex.
        object = std::move(it->second);
        g_objects.erase(it);
    }
    return true; // the object dies here, outside the lock
}

} // namespace vq::base

BOOL CloseHandle(HANDLE object)
{
    std::shared_ptr<vq::base::KernelObject> found = vq::base::find_handle(object);
    // Unknown handles and objects that refuse this call fail alike, and a refused object stays in
    // the table.
    if (!found || !found->closes_with_close_handle()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    vq::base::remove_handle(object);
    return TRUE;
}
