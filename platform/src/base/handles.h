// The process's table of kernel-object handles (processes, open databases, files): a handle
// names one reference to an object; CloseHandle drops it, the object dies with its last one.
#pragma once

#include <platform/win.h>

#include <memory>

namespace vq::base {

class KernelObject {
public:
    virtual ~KernelObject() = default;
    virtual bool closes_with_close_handle() const { return true; }
};

HANDLE insert_handle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> find_handle(HANDLE handle);
bool remove_handle(HANDLE handle);

// The object behind `handle` when it is a T, else null.
template<typename T>
std::shared_ptr<T> find_handle_as(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(find_handle(handle));
}

} // namespace vq::base
