// Reading and splitting the key=value text of language and skin files.
#include "config/KeyValueText.h"

#include <platform/locale.h>

#include <cstring>
#include <string>
#include <string_view>

namespace vq::config {

namespace {

// Where "key=" first begins in `text`, or null.
WCHAR* find_key(WCHAR* text, const char* key)
{
    // Tries each position in turn, so a key also matches in the middle of a line or inside another
    // key's value. The "=" must follow directly: searching for "lng_list_im" passes over
    // "lng_list_im2=", because a "2" stands where the "=" is needed.
    for (WCHAR* at = text; *at; ++at) {
        const char* k = key;
        const WCHAR* t = at;
        while (*k && *t == static_cast<unsigned char>(*k)) {
            ++k;
            ++t;
        }
        if (!*k && *t == u'=')
            return at;
    }
    return nullptr;
}

bool read_all(HANDLE file, char* bytes, DWORD& count)
{
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        return false;
    DWORD size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE)
        return false;
    // A longer file is not an error: its first 8192 bytes are used and the rest is ignored.
    count = size > DWORD(KEY_VALUE_MAX_BYTES) ? DWORD(KEY_VALUE_MAX_BYTES) : size;
    DWORD got = 0;
    // An empty file skips the read and succeeds with a count of 0, while a short read counts as
    // failure.
    if (count > 0 && (!ReadFile(file, bytes, count, &got, nullptr) || got < count))
        return false;
    return true;
}

} // namespace

// The code page the bytes name after the first "key=", or CP_ACP.
UINT named_code_page(const char* bytes, int count, const char* key)
{
    const std::string_view all(bytes, static_cast<std::size_t>(count));
    const std::size_t at = all.find(std::string(key) + "=");
    if (at == std::string_view::npos)
        return CP_ACP;
    UINT page = 0;
    std::size_t i = at + std::strlen(key) + 1;
    // The bound on `page` ends the loop after six significant digits at the latest, so a long run
    // of digits cannot overflow it. No digit after the "=" leaves 0, which selects CP_ACP below.
    for (; i < all.size() && all[i] >= '0' && all[i] <= '9' && page < 100000; ++i)
        page = page * 10 + static_cast<UINT>(all[i] - '0');
    // A number no converter knows leaves the file in the device's code page.
    return page != 0 && MultiByteToWideChar(page, 0, "a", 1, nullptr, 0) == 1 ? page : CP_ACP;
}

void convert_text(const char* bytes, int count, WCHAR* text, const char* code_page_key)
{
    const UINT page = code_page_key && count > 0 ? named_code_page(bytes, count, code_page_key) : CP_ACP;
    int n = count > 0 ? MultiByteToWideChar(page, 0, bytes, count, text, KEY_VALUE_MAX_BYTES) : 0;
    // Given an explicit byte count, MultiByteToWideChar adds no terminator of its own, so it is
    // written here, in the one unit kept beyond KEY_VALUE_MAX_BYTES. A failed conversion returns 0
    // and leaves the text empty.
    text[n > 0 ? n : 0] = 0;
}

bool read_key_value_file(LPCWSTR path, WCHAR* text, const char* code_page_key)
{
    text[0] = 0;
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !file)
        return false;
    char bytes[KEY_VALUE_MAX_BYTES];
    DWORD count = 0;
    bool ok = read_all(file, bytes, count);
    CloseHandle(file);
    if (ok)
        convert_text(bytes, static_cast<int>(count), text, code_page_key);
    return ok;
}

void locate_keys(WCHAR* text, const char* (*key_name)(int index), int count, LPCWSTR* values)
{
    // All keys must be found before the loop below runs: it overwrites the "=" that find_key looks
    // for, and the first terminator would end every later search. The values point into `text`, so
    // it has to outlive them.
    for (int i = 0; i < count; ++i) {
        if (WCHAR* at = find_key(text, key_name(i))) {
            const char* k = key_name(i);
            while (*k++)
                ++at;
            values[i] = at + 1;
        }
    }
    // Also cuts a value at an "=" of its own: "key=a=b" yields "a". A key with nothing after its
    // "=" yields an empty text, not the pointer it had before.
    for (WCHAR* at = text; *at; ++at)
        if (*at == u'\r' || *at == u'\n' || *at == u'=')
            *at = 0;
}

} // namespace vq::config
