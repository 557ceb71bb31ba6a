// The password file: read only when nobody but its owner may read it.
#include "sync/password.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes a table of password files, each with its own content, mode and owner, and passes each to
// read_password_file, then tries a missing path and a folder. An accepted row must give exactly
// the expected password, a refused one a message containing the expected words.
TEST(SyncPassword, FileMustBeTheUsersAlone)
{
    vq::test::TempDir dir;
    struct Case {
        const char* name;
        std::string content;
        mode_t mode;
        uid_t owner;          // 0: the user running the test
        const char* expected; // the password, or a word of the refusal
        bool ok;
    };
    // Only the first line counts, without its line end: "s3cret\r\nsecond line\n" gives "s3cret".
    // Mode 0602 is refused although it grants others no reading.
    const Case cases[] = {
        { "plain", "s3cret\n", 0600, 0, "s3cret", true },
        { "crlf", "s3cret\r\nsecond line\n", 0400, 0, "s3cret", true },
        { "no line end", "s3cret", 0600, 0, "s3cret", true },
        { "group may read", "s3cret\n", 0640, 0, "others may read it", false },
        { "anyone may read", "s3cret\n", 0644, 0, "others may read it", false },
        { "others may write", "s3cret\n", 0602, 0, "others may read it", false },
        { "empty", "", 0600, 0, "holds no password", false },
        { "empty first line", "\nsecond\n", 0600, 0, "holds no password", false },
        { "someone else's", "s3cret\n", 0600, 65534, "belongs to another user", false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string path = dir.file(k.name);
        vq::test::write_file(path, k.content);
        // Set after writing, because an ordinary user could not open a 0400 file to write it; the
        // umask does not alter chmod's bits.
        ASSERT_EQ(chmod(path.c_str(), k.mode), 0);
        if (k.owner) {
            if (geteuid() != 0)
                continue; // only root can give a file away
            ASSERT_EQ(chown(path.c_str(), k.owner, k.owner), 0);
        }
        auto read = vq::sync::read_password_file(path);
        EXPECT_EQ(read.ok(), k.ok);
        if (read.ok()) {
            EXPECT_EQ(read.value(), k.expected);
        } else {
            EXPECT_NE(read.status().message().find(k.expected), std::string::npos) << read.status().message();
            // A refusal must not leak the file's content into its message.
            EXPECT_EQ(read.status().message().find("s3cret"), std::string::npos);
        }
    }
    auto missing = vq::sync::read_password_file(dir.file("missing"));
    EXPECT_FALSE(missing.ok());
    // POSIX lets a directory be opened read-only, so a successful open alone does not prove a
    // readable file.
    auto folder = vq::sync::read_password_file(dir.path());
    EXPECT_FALSE(folder.ok());
}

} // namespace
