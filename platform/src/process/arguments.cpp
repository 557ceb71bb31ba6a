// The program's view of its own command line: its items, and the absolute form of a desktop path
// named there (another process may be handed it and must find the same file).
#include "base/text.h"
#include "process/command_line.h"

#include <platform/win.h>

#include <filesystem>

LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* count)
{
    if (!count) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::u16string> items = vq::process::split_command_line(std::u16string(vq::text::view(commandLine)));
    // One block: the pointers, then the texts they point at, each terminated.
    std::size_t units = 0;
    for (const auto& item : items)
        units += item.size() + 1;
    std::size_t table = (items.size() + 1) * sizeof(LPWSTR);
    auto* block = static_cast<BYTE*>(LocalAlloc(0, table + units * sizeof(WCHAR)));
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto** pointers = reinterpret_cast<LPWSTR*>(block);
    auto* text = reinterpret_cast<WCHAR*>(block + table);
    for (std::size_t i = 0; i < items.size(); ++i) {
        pointers[i] = text;
        text = std::copy(items[i].begin(), items[i].end(), text);
        *text++ = 0;
    }
    pointers[items.size()] = nullptr;
    *count = int(items.size());
    return pointers;
}

DWORD GetHostFullPathW(LPCWSTR path, LPWSTR buffer, DWORD size)
{
    std::optional<std::string> utf8 = vq::text::to_utf8(vq::text::view(path));
    if (!utf8 || utf8->empty() || utf8->find('\0') != std::string::npos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(*utf8, error);
    std::optional<std::u16string> text = error ? std::nullopt : vq::text::to_utf16(full.lexically_normal().string());
    if (!text) {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    if (!buffer || size <= text->size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return DWORD(text->size() + 1);
    }
    vq::text::copy_cut(*text, buffer, size);
    SetLastError(ERROR_SUCCESS);
    return DWORD(text->size());
}
