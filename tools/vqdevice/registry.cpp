// Registry values read and set as the phone's software does, under HKLM\... or HKCU\... keys.
#include "commands.h"

#include "base/error_text.h"
#include "registry/registry_store.h"

#include <platform/shell.h>

#include <cstdio>

namespace vqdevice {

namespace {

// A key split for the registry calls: the predefined root, and the path below it without the
// root's name or a leading backslash.
struct Key {
    HKEY root;
    std::u16string subkey;
};

// Splits "HKLM\System\State" into HKEY_LOCAL_MACHINE and "System\State". Gives nullopt for an
// unknown root, for a root with nothing after it and for a path that is not UTF-8.
std::optional<Key> parse_key(const std::string& text)
{
    struct Root {
        const char* prefix;
        HKEY root;
    };
    // Each prefix includes its backslash, so a longer word that merely starts with HKLM is not
    // taken for the root. The comparison is case-sensitive.
    static const Root k_roots[] = {
        { "HKLM\\", HKEY_LOCAL_MACHINE },
        { "HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE },
        { "HKCU\\", HKEY_CURRENT_USER },
        { "HKEY_CURRENT_USER\\", HKEY_CURRENT_USER },
    };
    for (const auto& r : k_roots) {
        std::string prefix = r.prefix;
        if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size())
            continue;
        auto subkey = text_of(text.substr(prefix.size()));
        if (!subkey)
            return std::nullopt;
        return Key { r.root, *subkey };
    }
    return std::nullopt;
}

int bad_key(const std::string& text)
{
    return bad_input("'" + text + "' is not a key (HKLM\\Some\\Key or HKCU\\Some\\Key)");
}

// The registry's own checks of a key and value name, and of a text to store, as the platform
// makes them at set time; the limit broken, for people, or nothing.
std::optional<std::string> beyond_limits(const Key& key, const std::u16string& name, const std::u16string* text)
{
    // locate has to fill this in, but only its success and the reason in why are used here.
    vq::registry::Location where;
    std::string why;
    if (FAILED(vq::registry::locate(key.root, key.subkey.c_str(), name.c_str(), where, &why)))
        return why;
    // A null text skips this check, which suits reads and numbers.
    if (text && FAILED(vq::registry::check_value({ vq::registry::type_string, 0, *text }, &why)))
        return why;
    return std::nullopt;
}

} // namespace

int get_registry_value(const Args& args)
{
    auto key = parse_key(args.positional[0]);
    auto name = text_of(args.positional[1]);
    if (!key)
        return bad_key(args.positional[0]);
    if (!name)
        return bad_input("the value name is not UTF-8 text");
    if (auto why = beyond_limits(*key, *name, nullptr))
        return bad_input("cannot read " + args.positional[0] + ": " + *why);
    DWORD dword = 0;
    // The user doesn't say which type the value has, so it is read as a number first. A type
    // mismatch then means that the value exists and is worth reading as text.
    HRESULT hr = RegistryGetDWORD(key->root, key->subkey.c_str(), name->c_str(), &dword);
    if (SUCCEEDED(hr)) {
        std::printf("%u\n", dword);
        return 0;
    }
    if (hr == HRESULT_FROM_WIN32(ERROR_DATATYPE_MISMATCH)) {
        std::u16string text(32768, u'\0');
        hr = RegistryGetString(key->root, key->subkey.c_str(), name->c_str(), text.data(), UINT(text.size()));
        if (SUCCEEDED(hr)) {
            // The buffer keeps its full 32768 characters, so c_str() is passed to stop at the
            // first null. Passing text itself would print the unused rest as well.
            std::printf("%s\n", utf8_of(text.c_str()).c_str());
            return 0;
        }
    }
    // hr comes from whichever read ran last, so this covers a value missing at either one.
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        return failed("no value " + args.positional[1] + " under " + args.positional[0]);
    return failed("cannot read the registry: " + vq::base::error_text(hr));
}

int set_registry_value(const Args& args)
{
    auto key = parse_key(args.positional[0]);
    auto name = text_of(args.positional[1]);
    auto value = text_of(args.positional[2]);
    if (!key)
        return bad_key(args.positional[0]);
    if (!name)
        return bad_input("the value name is not UTF-8 text");
    if (!value)
        return bad_input("the value is not UTF-8 text");
    // With --dword only the key and name are checked here, as the number has its own range check
    // below.
    if (auto why = beyond_limits(*key, *name, args.has("--dword") ? nullptr : &*value))
        return bad_input("cannot set " + args.positional[0] + ": " + *why);
    HRESULT hr;
    if (args.has("--dword")) {
        // The limit is the largest DWORD, so 4294967295 is accepted and 4294967296 refused, and
        // the cast below loses nothing.
        auto number = parse_number(args.positional[2], 0xFFFFFFFFull);
        if (!number)
            return bad_input("'" + args.positional[2] + "' is not a 32-bit number");
        hr = RegistrySetDWORD(key->root, key->subkey.c_str(), name->c_str(), static_cast<DWORD>(*number));
    } else {
        hr = RegistrySetString(key->root, key->subkey.c_str(), name->c_str(), value->c_str());
    }
    if (FAILED(hr))
        return failed("cannot write the registry: " + vq::base::error_text(hr));
    return 0;
}

} // namespace vqdevice
