// registry.db in the device root: keys (case-insensitive names, `\`-separated subkeys of the two
// hives) holding string and DWORD values. Every change of a value is also a row of the store's
// change feed, in the same transaction, so other processes learn of it.
#pragma once

#include "store/store.h"

#include <platform/shell.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vq::registry {

// The platform's value type numbers, as stored.
constexpr DWORD type_string = 1;
constexpr DWORD type_dword = 4;

struct Value {
    DWORD type = 0;
    DWORD dword = 0;
    std::u16string text;
    bool operator==(const Value&) const = default;
};

// A key and value name checked and folded for lookups.
struct Location {
    int hive = 0;                     // 1 HKLM, 2 HKCU
    std::vector<std::u16string> path; // the subkey's components as given
    std::string key_fold;             // UTF-8 of the folded path, components joined by `\`
    std::u16string value_name;
    std::string value_fold;
    // The change feed's topic and item for this value.
    std::string topic() const;
};

// The platform's limits, kept when a value is set.
constexpr std::size_t max_key_name = 255;     // characters of each name in a key's path
constexpr std::size_t max_key_depth = 32;     // names in a key's path below its hive
constexpr std::size_t max_value_name = 16383; // characters
constexpr std::size_t max_text = 32767;       // characters of a string value: a 32 K buffer takes it whole

// E_INVALIDARG for a root other than the two hives, an empty component (`a\\b`, a leading or
// trailing `\`), a key or value name beyond the limits, or an unpaired surrogate; the reason
// for people goes to `why` when given.
HRESULT locate(HKEY root, LPCWSTR subKey, LPCWSTR valueName, Location& out, std::string* why = nullptr);
// E_INVALIDARG for a text beyond the limit or not UTF-16 (an unpaired surrogate), with the reason.
HRESULT check_value(const Value& value, std::string* why = nullptr);

// The registry store of the current device root, opened and migrated once per process.
store::Result<std::shared_ptr<store::Store>> open_store();
HRESULT hresult_of(const store::Status& status);

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when the key or the value is missing.
HRESULT get(const Location& where, Value& out);
// Writes nothing (and records no change) when the value already has this type and data.
HRESULT set(const Location& where, const Value& value);
// Sets the value to what `next` makes of the present one (nullopt when there is none), read and
// written in one transaction: no other writer's change comes between and is lost.
HRESULT update(const Location& where, const std::function<Value(const std::optional<Value>& present)>& next);

} // namespace vq::registry
