// The executable's resources: a table compiled into the program, found by type and name.
#include "wm/internal.h"

#include <algorithm>

namespace {

const VQ_RESOURCE* g_table = nullptr;
std::size_t g_count = 0;

// The module handle of the running executable: any non-null value the resource calls accept.
HMODULE const k_module = reinterpret_cast<HMODULE>(UINT_PTR(0x10000));

bool same_name(LPCWSTR a, LPCWSTR b)
{
    if (IS_INTRESOURCE(a) || IS_INTRESOURCE(b))
        return a == b;
    return vq::wm::equal_ignoring_case(a, b);
}

} // namespace

void RegisterModuleResources(const VQ_RESOURCE* table, std::size_t count)
{
    g_table = table;
    g_count = table ? count : 0;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) { return moduleName ? nullptr : k_module; }

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    if (module && module != k_module)
        return nullptr;
    for (std::size_t i = 0; i < g_count; ++i)
        if (same_name(g_table[i].type, type) && same_name(g_table[i].name, name))
            return reinterpret_cast<HRSRC>(const_cast<VQ_RESOURCE*>(&g_table[i]));
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource)
        return nullptr;
    return const_cast<BYTE*>(reinterpret_cast<const VQ_RESOURCE*>(resource)->data);
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    return resource ? reinterpret_cast<const VQ_RESOURCE*>(resource)->size : 0;
}
