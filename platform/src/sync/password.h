// Where the account's password comes from: a file that only its owner can read (a file anyone
// else may read, or one owned by someone else, is refused), or the desktop's Secret Service.
#pragma once

#include "sync/account.h"

#include <string>

namespace vq::sync {

// The file's first line, without its line end.
Result<std::string> read_password_file(const std::string& path);

// A Secret Service is there when the desktop session has a bus.
bool secret_service_present();
Status store_secret(const Account& account, const std::string& password);
Result<std::string> lookup_secret(const Account& account);

// The password of `account` from wherever it keeps it.
Result<std::string> password_of(const Account& account);

} // namespace vq::sync
