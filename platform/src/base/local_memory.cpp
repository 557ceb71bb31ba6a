// The local heap is the C heap.
#include <platform/win.h>

#include <cstdlib>

HLOCAL LocalAlloc(UINT flags, std::size_t bytes)
{
    // A request for zero bytes still allocates one, so a null result means failure and not an
    // empty block.
    void* p = (flags & LMEM_ZEROINIT) ? std::calloc(1, bytes ? bytes : 1) : std::malloc(bytes ? bytes : 1);
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

HLOCAL LocalReAlloc(HLOCAL memory, std::size_t bytes, UINT flags)
{
    if (!memory)
        return LocalAlloc(flags, bytes);
    void* p = std::realloc(memory, bytes ? bytes : 1);
    // After a failed realloc the old block is untouched and still belongs to the caller.
    if (!p)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

HLOCAL LocalFree(HLOCAL memory)
{
    std::free(memory);
    return nullptr;
}
