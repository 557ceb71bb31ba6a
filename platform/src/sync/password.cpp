// Password files and the Secret Service (libsecret).
#include "sync/password.h"

#include <libsecret/secret.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vq::sync {

namespace {

constexpr size_t k_max_password_file = 4096;

// Static, because callers get a pointer to it. The entry with a null name ends the attribute list;
// storing and looking up both go by url and user.
const SecretSchema* schema()
{
    static const SecretSchema s = {
        "org.velquin.CardDAV",
        SECRET_SCHEMA_NONE,
        {
            { "url", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "user", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
    };
    return &s;
}

// Takes over the error and frees it, so the message is copied first; callers must not use the
// error afterwards. A null error is allowed.
Status secret_failure(const char* what, GError* error)
{
    std::string why = error && error->message ? error->message : "no reason given";
    if (error)
        g_error_free(error);
    return Status(Trouble::config, std::string("the Secret Service ") + what + ": " + why);
}

} // namespace

Result<std::string> read_password_file(const std::string& path)
{
    // Without O_NONBLOCK, opening a pipe waits for a writer, maybe for ever; the file is checked
    // before anything is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Status(Trouble::config, "cannot read the password file " + path + ": " + std::strerror(errno));
    struct stat st {};
    std::string why;
    // The open descriptor is examined, not the path, so the file checked is the file read even if
    // the path is replaced meanwhile. The first failing test gives the reason. Mode 0640 leaves
    // 040 under the mask 077 and is refused; 0600 leaves 0.
    if (fstat(fd, &st) != 0)
        why = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = "it is not a plain file";
    else if (st.st_uid != geteuid())
        why = "it belongs to another user";
    else if ((st.st_mode & 077) != 0)
        why = "others may read it (make it readable by you alone: chmod 600 " + path + ")";
    else if (st.st_size > off_t(k_max_password_file))
        why = "it is larger than a password";
    std::string bytes;
    if (why.empty()) {
        char buffer[k_max_password_file + 1];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0)
            why = std::strerror(errno);
        else
            bytes.assign(buffer, size_t(n));
        std::memset(buffer, 0, sizeof buffer);
    }
    // Refused or not, the descriptor is closed here; the reason was copied from errno before
    // close() could change it.
    close(fd);
    if (!why.empty())
        return Status(Trouble::config, "the password file " + path + " is refused: " + why);
    // Cuts at the first CR or LF, so "abc\r\n" gives "abc"; spaces are kept as part of the
    // password. A file that starts with an empty line is refused, whatever follows.
    size_t end = bytes.find_first_of("\r\n");
    bytes.resize(end == std::string::npos ? bytes.size() : end);
    if (bytes.empty())
        return Status(Trouble::config, "the password file " + path + " holds no password on its first line");
    return bytes;
}

// Looks only at the environment and contacts nothing, so a call to the service can still fail
// after this returns true.
bool secret_service_present()
{
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    return bus && *bus;
}

Status store_secret(const Account& account, const std::string& password)
{
    if (!secret_service_present())
        return Status(Trouble::config, "this desktop session has no Secret Service: use --password-file FILE");
    GError* error = nullptr;
    std::string label = "Contacts sync: " + account.user + " at " + account.url;
    // The url and user given here are what lookup_secret() searches by, so an account whose url or
    // user changes no longer finds its password. The last null ends the attribute pairs.
    gboolean stored = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), password.c_str(),
                                                 nullptr, &error, "url", account.url.c_str(), "user",
                                                 account.user.c_str(), nullptr);
    if (!stored)
        return secret_failure("did not keep the password", error);
    return {};
}

Result<std::string> lookup_secret(const Account& account)
{
    if (!secret_service_present())
        return Status(Trouble::config, "the account's password is in the Secret Service, and this session has none");
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(schema(), nullptr, &error, "url", account.url.c_str(), "user",
                                               account.user.c_str(), nullptr);
    // A null result means either a failure or no such password; only the error tells them apart,
    // so it is tested first.
    if (error)
        return secret_failure("cannot be asked for the password", error);
    if (!found)
        return Status(Trouble::config, "the Secret Service holds no password for " + account.user + " at " +
                                           account.url + ": set the account again");
    // The copy must come before the free, which wipes libsecret's own buffer.
    std::string password = found;
    secret_password_free(found);
    return password;
}

// Any store other than the Secret Service is read as a password file.
Result<std::string> password_of(const Account& account)
{
    if (account.store == PasswordStore::secret_service)
        return lookup_secret(account);
    return read_password_file(account.password_file);
}

} // namespace vq::sync
