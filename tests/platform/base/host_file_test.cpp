// Careful host-file reads and writes against what may sit at a path: files, folders, pipes,
// devices and symbolic links planted there.
#include "base/host_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using vq::test::read_file;
using vq::test::write_file;

// Lists the entries of one folder without descending into it, and gives links under their own
// names. The write tests compare the whole set, so a temporary file left behind shows up as an
// extra name.
std::set<std::string> names_in(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The callback writes to the descriptor that write_replacing hands it, so the choice between a new
// file and writing in place stays inside write_replacing.
bool write_text(const std::string& path, const std::string& text, std::string& error)
{
    return vq::base::write_replacing(
        path, [&](int fd) { return vq::base::write_all(fd, text); }, error);
}

} // namespace

// One folder holds each kind of thing a path can lead to, and the table reads them through the
// same call. Links are followed here, so it is the target that decides: "link" is read and "zeros"
// is refused.
TEST(HostFileRead, TakesRegularFilesUpToTheLimitAndRefusesTheRest)
{
    vq::test::TempDir dir;
    write_file(dir.file("small"), "twelve bytes");
    write_file(dir.file("empty"), "");
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0); // nobody writes: a read would wait forever
    fs::create_directory(dir.file("folder"));
    // /dev/zero never ends, so a reader that relied on reaching the end of the file would not stop
    // by itself.
    fs::create_symlink("/dev/zero", dir.file("zeros"));
    fs::create_symlink(dir.file("small"), dir.file("link"));
    // The limit is inclusive: "small" holds 12 bytes and is read with a limit of 12, but refused
    // with 11.
    struct Case {
        const char* name;
        std::size_t limit;
        const char* bytes; // null: refused
        const char* reason;
    } cases[] = {
        { "small", 12, "twelve bytes", nullptr },
        { "link", 12, "twelve bytes", nullptr },
        { "empty", 12, "", nullptr },
        { "small", 11, nullptr, "is larger than 11 bytes" },
        { "pipe", 1 << 20, nullptr, "is a pipe, not a regular file" },
        { "zeros", 1 << 20, nullptr, "is a device, not a regular file" },
        { "folder", 1 << 20, nullptr, "is a folder, not a regular file" },
        { "missing", 1 << 20, nullptr, "No such file" },
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so an earlier case's message cannot satisfy a later one.
        std::string error;
        std::optional<std::string> got = vq::base::read_regular_file(dir.file(c.name), c.limit, error);
        // "empty" has a non-null pointer to an empty string, so it belongs here: an empty file is
        // a successful read and not a refusal.
        if (c.bytes) {
            ASSERT_TRUE(got) << c.name << ": " << error;
            EXPECT_EQ(*got, c.bytes) << c.name;
        } else {
            EXPECT_FALSE(got) << c.name;
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
            // rfind with position 0 can match only at the start, so this asks whether the message
            // begins with the path.
            EXPECT_EQ(error.rfind(dir.file(c.name), 0), 0u) << "the message names the file: " << error;
        }
    }
}

// Runs all the writes first and then inspects the folder, because the harm of writing through a
// link would show in "victim" or "nowhere" and not in the call's result.
TEST(HostFileWrite, ReplacesFilesWholeAndNeverWritesThroughALink)
{
    vq::test::TempDir dir;
    write_file(dir.file("victim"), "keep me");
    write_file(dir.file("old"), "old text");
    // Set explicitly so that the permission check below does not depend on the umask of whoever
    // runs the test.
    chmod(dir.file("old").c_str(), 0640);
    fs::create_symlink(dir.file("victim"), dir.file("link"));
    // Following this link with a create would bring "nowhere" into being, which is checked below.
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling"));
    fs::create_symlink("/dev/null", dir.file("null"));
    fs::create_directory(dir.file("folder"));
    struct Case {
        const char* name;
        bool written;
        const char* reason;
    } cases[] = {
        { "new", true, nullptr },
        { "old", true, nullptr },
        { "null", true, nullptr }, // a device through a link: written in place
        { "link", false, "is a symbolic link" },
        { "dangling", false, "is a symbolic link" },
        { "folder", false, "is a folder" },
        { "no-folder/file", false, "No such file" },
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(write_text(dir.file(c.name), "new text", error), c.written) << c.name << ": " << error;
        if (c.reason) {
            EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        }
    }
    EXPECT_EQ(read_file(dir.file("new")), "new text");
    EXPECT_EQ(read_file(dir.file("old")), "new text");
    struct stat st {};
    ASSERT_EQ(stat(dir.file("old").c_str(), &st), 0);
    // The mask drops the file type bits, leaving just the permissions to compare.
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(read_file(dir.file("victim")), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir.file("link")));
    EXPECT_TRUE(fs::is_symlink(dir.file("null")));
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
    // Of the names here only "new" was made by a write; the refused cases must add nothing.
    EXPECT_EQ(names_in(dir.path()),
              (std::set<std::string> { "dangling", "folder", "link", "new", "null", "old", "victim" }))
        << "no temporary file is left";
}

// The callback fails halfway, after bytes have reached the descriptor, which is when an in-place
// write would already have spoilt the old file.
TEST(HostFileWrite, AFailedWriteLeavesTheOldFileAndNoTemporary)
{
    vq::test::TempDir dir;
    write_file(dir.file("target"), "old text");
    std::string error;
    bool ok = vq::base::write_replacing(
        dir.file("target"),
        [](int fd) {
            if (!vq::base::write_all(fd, "half of it"))
                return false;
            // Set last before returning, so that no other call changes errno before
            // write_replacing puts it into words.
            errno = ENOSPC;
            return false;
        },
        error);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_EQ(read_file(dir.file("target")), "old text");
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string> { "target" }));
}

// Covers both states of a pipe in turn; the reader must be opened between the two writes, since
// its presence is what changes the outcome.
TEST(HostFileWrite, APipeIsWrittenInPlaceOrRefusedWhenNobodyReads)
{
    vq::test::TempDir dir;
    std::string pipe = dir.file("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::string error;
    // A plain blocking open for writing would wait here for a reader, so the test also shows that
    // the refusal comes at once.
    EXPECT_FALSE(write_text(pipe, "lost", error));
    EXPECT_NE(error.find("nobody reads"), std::string::npos) << error;

    // O_NONBLOCK lets the reading end open although no writer is there yet; without it this single
    // thread would hang.
    int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_TRUE(write_text(pipe, "through the pipe", error)) << error;
    char buffer[64] = {};
    // The sixteen bytes fit in the pipe's buffer, so one thread can write them and read them back
    // afterwards.
    ssize_t n = read(reader, buffer, sizeof buffer);
    close(reader);
    // A failed read returns -1, which must not be turned into a length.
    EXPECT_EQ(std::string(buffer, n > 0 ? std::size_t(n) : 0), "through the pipe");
    // Putting a new file in the pipe's place would also report success, so the type of the entry
    // is checked.
    EXPECT_TRUE(fs::is_fifo(pipe));
}
