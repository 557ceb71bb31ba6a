// The process's table of kernel object handles (open files, find searches, processes). Handles
// are never reused, so a stale handle fails instead of reaching a newer object.
#pragma once

#include <platform/win.h>

#include <memory>

namespace vq::base {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Find searches close only with FindClose.
    virtual bool closes_with_close_handle() const { return true; }
};

HANDLE insert_handle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> find_handle(HANDLE handle);
bool remove_handle(HANDLE handle);

template <typename T>
std::shared_ptr<T> find_handle_as(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(find_handle(handle));
}

} // namespace vq::base
