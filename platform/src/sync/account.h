// The device's sync account, kept in the registry under the platform's accounts key
// (HKCU\Accounts\CardDAV). The registry holds where the password is, never the password: a file
// only the user can read, or the desktop's Secret Service.
#pragma once

#include "sync/status.h"

#include <string>

namespace vq::sync {

inline constexpr const char16_t* k_account_key = u"Accounts\\CardDAV";

enum class PasswordStore { file, secret_service };

struct Account {
    std::string url;  // as the user gave it
    std::string book; // the address book found from it
    std::string user;
    PasswordStore store = PasswordStore::file;
    std::string password_file; // a host path, for PasswordStore::file
    std::string ca_file;       // authorities to trust instead of the system's; empty for none
};

// Trouble::config "no sync account" when none was set.
Result<Account> load_account();
// All values in one registry transaction.
Status save_account(const Account& account);

} // namespace vq::sync
