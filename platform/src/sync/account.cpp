// The account's registry values.
#include "sync/account.h"

#include "base/text.h"
#include "registry/registry_store.h"

#include <platform/shell.h>

#include <utility>
#include <vector>

namespace vq::sync {

namespace {

// Moves a sync account between an Account in memory and string values under one registry key of
// the current user. Both directions walk the same table, which pairs a value name with the field
// it fills, so a text field added there is loaded and saved alike. The password store is an enum
// and travels apart from the table, as a word. Saving gathers each value first and writes them in
// one call.
struct Name {
    const char16_t* value;
    std::string Account::*field;
};
const Name k_names[] = {
    { u"Url", &Account::url },        { u"AddressBook", &Account::book },
    { u"User", &Account::user },      { u"PasswordFile", &Account::password_file },
    { u"CaFile", &Account::ca_file },
};
constexpr const char16_t* k_store_value = u"PasswordStore";
constexpr const char* k_secret_service = "secret-service";

// A missing value, a failed read and a value of another registry type all give nullopt, so callers
// cannot tell them apart.
std::optional<std::string> read_text(const char16_t* name)
{
    registry::Location where;
    registry::Value value;
    if (FAILED(registry::locate(HKEY_CURRENT_USER, k_account_key, name, where)) ||
        FAILED(registry::get(where, value)) || value.type != registry::type_string)
        return std::nullopt;
    return text::to_utf8(value.text);
}

} // namespace

Result<Account> load_account()
{
    Account account;
    for (const Name& n : k_names)
        account.*n.field = read_text(n.value).value_or("");
    std::string store = read_text(k_store_value).value_or("");
    // The password file and CA file may be empty; these three may not.
    if (account.url.empty() || account.book.empty() || account.user.empty())
        return Status(Trouble::config,
                      "this device has no sync account: set one with vqdevice sync account URL --user NAME "
                      "--password-file FILE");
    // Any word but "secret-service", even a missing one, selects the file store.
    account.store = store == k_secret_service ? PasswordStore::secret_service : PasswordStore::file;
    return account;
}

Status save_account(const Account& account)
{
    std::vector<std::pair<registry::Location, registry::Value>> values;
    auto add = [&](const char16_t* name, const std::string& text) -> bool {
        std::optional<std::u16string> wide = text::to_utf16(text);
        registry::Location where;
        if (!wide || FAILED(registry::locate(HKEY_CURRENT_USER, k_account_key, name, where)))
            return false;
        values.push_back({ where, registry::Value { registry::type_string, 0, *wide } });
        return true;
    };
    bool ok = add(k_store_value, account.store == PasswordStore::secret_service ? k_secret_service : "file");
    // After the first failure the && skips the remaining adds, and nothing has been written yet.
    for (const Name& n : k_names)
        ok = ok && add(n.value, account.*n.field);
    if (!ok)
        return Status(Trouble::config, "the account's values cannot be written to the registry (not UTF-8?)");
    if (FAILED(registry::set_all(values)))
        return Status(Trouble::store, "the registry refused the account");
    return {};
}

} // namespace vq::sync
