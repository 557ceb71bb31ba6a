// File handles: dispositions, sharing between handles, reading and seeking as the language
// loader does, and the failures of each call.
#include "store/store.h"
#include "support/device_fixture.h"

#include <filesystem>

using vq::test::read_file;
using vq::test::write_file;

namespace {

// Closes a handle at the end of a scope.
struct Handle {
    // Owned by this object. Build it in place and don't copy it, because a copy would close the
    // same handle a second time.
    HANDLE h;
    explicit Handle(HANDLE handle)
        : h(handle)
    {
    }
    ~Handle()
    {
        // A refused open holds INVALID_HANDLE_VALUE, so nothing is closed for it.
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
    bool valid() const { return h != INVALID_HANDLE_VALUE; }
};

// Returns the raw handle, so the caller has to wrap it in Handle or close it. A null path is
// passed on as it is, which OpenFailures relies on.
HANDLE open(const char16_t* path, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileW(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

TEST_F(DeviceTest, CreateDispositions)
{
    struct Case {
        DWORD disposition;
        bool exists;
        DWORD error; // after the call: failure code, or the last error of a success
        bool opened;
        const char* after; // the file's content afterwards; null: no file
    } cases[] = {
        { CREATE_NEW, false, ERROR_SUCCESS, true, "" },
        { CREATE_NEW, true, ERROR_FILE_EXISTS, false, "old" },
        { CREATE_ALWAYS, false, ERROR_SUCCESS, true, "" },
        { CREATE_ALWAYS, true, ERROR_ALREADY_EXISTS, true, "" },
        { OPEN_EXISTING, false, ERROR_FILE_NOT_FOUND, false, nullptr },
        { OPEN_EXISTING, true, ERROR_SUCCESS, true, "old" },
        { OPEN_ALWAYS, false, ERROR_SUCCESS, true, "" },
        { OPEN_ALWAYS, true, ERROR_ALREADY_EXISTS, true, "old" },
        { TRUNCATE_EXISTING, false, ERROR_FILE_NOT_FOUND, false, nullptr },
        { TRUNCATE_EXISTING, true, ERROR_SUCCESS, true, "" },
        { 0, true, ERROR_INVALID_PARAMETER, false, "old" },
        { 6, true, ERROR_INVALID_PARAMETER, false, "old" },
    };
    // The same file as the device path `\f.txt` opened below, so results can be checked without
    // going through the calls under test.
    std::string host = root() + "/f.txt";
    for (const Case& c : cases) {
        // Earlier cases create, empty or keep the file, so each one starts by removing it.
        // Removing a file that is not there is no error.
        std::filesystem::remove(host);
        if (c.exists)
            write_file(host, "old");
        // A marker no case expects. A plain success must therefore set ERROR_SUCCESS itself;
        // leaving the last error untouched would fail the test.
        SetLastError(12345);
        // Opened without sharing, which works for every case only because the handle of the case
        // before closed at the end of its loop pass.
        Handle file(open(u"\\f.txt", GENERIC_READ | GENERIC_WRITE, 0, c.disposition));
        EXPECT_EQ(file.valid(), c.opened) << "disposition " << c.disposition << " exists " << c.exists;
        // The last error tells two successes apart: CREATE_ALWAYS opens the file either way, but
        // reports ERROR_ALREADY_EXISTS when it replaced "old".
        EXPECT_EQ(GetLastError(), c.error) << "disposition " << c.disposition << " exists " << c.exists;
        EXPECT_EQ(std::filesystem::exists(host), c.after != nullptr);
        if (c.after) {
            // The handle is still open here, so truncation has to happen at the open and not at
            // the close.
            EXPECT_EQ(read_file(host), c.after) << "disposition " << c.disposition << " exists " << c.exists;
        }
    }
}

TEST_F(DeviceTest, OpenFailures)
{
    std::filesystem::create_directories(root() + "/dir");
    // What is not a regular file is refused at once: a pipe nobody writes would block the open.
    ASSERT_EQ(mkfifo((root() + "/pipe").c_str(), 0600), 0);
    // The link itself lies inside the device root, but it leads to a character device. The refusal
    // has to go by what the link reaches, not by the link.
    std::filesystem::create_symlink("/dev/zero", root() + "/zeros");
    struct Case {
        const char16_t* path;
        DWORD disposition;
        DWORD error;
    } cases[] = {
        { u"\\no\\such\\folder\\f.txt", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND },
        { u"\\no\\such.txt", OPEN_EXISTING, ERROR_PATH_NOT_FOUND },
        { u"\\dir", OPEN_EXISTING, ERROR_ACCESS_DENIED },
        { u"\\pipe", OPEN_EXISTING, ERROR_ACCESS_DENIED },
        { u"\\zeros", OPEN_EXISTING, ERROR_ACCESS_DENIED },
        { u"\\..\\outside.txt", CREATE_ALWAYS, ERROR_ACCESS_DENIED },
        { u"\\star*.txt", CREATE_ALWAYS, ERROR_INVALID_NAME },
        { nullptr, OPEN_EXISTING, ERROR_INVALID_PARAMETER },
    };
    for (const Case& c : cases) {
        Handle file(open(c.path, GENERIC_READ, FILE_SHARE_READ, c.disposition));
        EXPECT_FALSE(file.valid());
        // The label narrows the path one unit at a time, which is enough for the ASCII paths of
        // this table. The null path needs its own branch because its length can't be taken.
        EXPECT_EQ(GetLastError(), c.error)
            << (c.path ? std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)) : "null");
    }
    // The `..` case uses CREATE_ALWAYS, so following it would have left a new file beside the
    // device folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("outside.txt")));
}

// Two opens can coexist only if each one's sharing covers the other's access. For example, W
// sharing SR and then R sharing SR fails: the first allows the reading, but the second doesn't
// allow the writing already open.
TEST_F(DeviceTest, SharingModesBetweenHandles)
{
    const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct Case {
        DWORD access1, share1, access2, share2;
        bool second_opens;
    } cases[] = {
        { R, 0, R, SR | SW, false },                               // without sharing: a second open is refused
        { R, SR, R, SR, true },      { R, SR, W, SR | SW, false }, // the first does not share writing
        { R, SR | SW, W, SR, true }, { W, SR, R, SR, false },      // the second does not let the first write
        { W, SR, R, SR | SW, true }, { R | W, SR | SW, R | W, SR | SW, true },
        { 0, 0, R | W, 0, true }, // a handle without access conflicts with nothing
    };
    write_file(root() + "/s.txt", "data");
    for (const Case& c : cases) {
        // Both handles close at the end of each pass, so a case meets only its own pair and the
        // order of the table doesn't matter.
        Handle first(open(u"\\s.txt", c.access1, c.share1, OPEN_EXISTING));
        ASSERT_TRUE(first.valid());
        Handle second(open(u"\\s.txt", c.access2, c.share2, OPEN_EXISTING));
        EXPECT_EQ(second.valid(), c.second_opens)
            << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2;
        if (!c.second_opens) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
        }
    }
    // After the last handle closes, an open without sharing succeeds again.
    Handle again(open(u"\\s.txt", R, 0, OPEN_EXISTING));
    EXPECT_TRUE(again.valid());
}

// The sharing check has to come before the disposition takes effect. If the file were emptied
// first, a refused open would still destroy its content.
TEST_F(DeviceTest, RefusedOpenDoesNotTruncate)
{
    write_file(root() + "/keep.txt", "precious");
    // Shares nothing, so any later open with access conflicts with it, even though the writers
    // below do share reading.
    Handle reader(open(u"\\keep.txt", GENERIC_READ, 0, OPEN_EXISTING));
    ASSERT_TRUE(reader.valid());
    for (DWORD disposition : { DWORD(CREATE_ALWAYS), DWORD(TRUNCATE_EXISTING) }) {
        Handle writer(open(u"\\keep.txt", GENERIC_WRITE, FILE_SHARE_READ, disposition));
        EXPECT_FALSE(writer.valid());
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    // Deleting is subject to sharing as well: the reader did not pass FILE_SHARE_DELETE, so the
    // file has to stay.
    EXPECT_FALSE(DeleteFileW(u"\\keep.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(read_file(root() + "/keep.txt"), "precious");
}

TEST_F(DeviceTest, ReadsTheFirstPartOfAFileAsTheLanguageLoaderDoes)
{
    std::filesystem::create_directories(app() + "/Language");
    std::string text;
    // 10000 bytes are more than one 8192-byte read takes, so the reads below meet a full block, a
    // short one and the end.
    for (int i = 0; i < 10000; ++i)
        text += char('a' + i % 26);
    write_file(app() + "/Language/English.vql", text);

    Handle file(open(u"\\Program Files\\Velquin\\Language\\English.vql", GENERIC_READ, 0, OPEN_EXISTING));
    ASSERT_TRUE(file.valid());
    EXPECT_EQ(SetFilePointer(file.h, 0, nullptr, FILE_BEGIN), 0u);
    // Starts nonzero to show that GetFileSize writes the upper half of the size even when it is
    // zero.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file.h, &high), 10000u);
    EXPECT_EQ(high, 0u);
    std::string buffer(8192, '\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file.h, buffer.data(), 8192, &read, nullptr));
    EXPECT_EQ(read, 8192u);
    EXPECT_EQ(buffer, text.substr(0, 8192));
    // The rest, then the end of the file: success with nothing read.
    ASSERT_TRUE(ReadFile(file.h, buffer.data(), 8192, &read, nullptr));
    // 1808 bytes: a read that reaches the end succeeds with a short count. Only the count tells,
    // since the call returns true in all three reads.
    EXPECT_EQ(read, 10000u - 8192u);
    ASSERT_TRUE(ReadFile(file.h, buffer.data(), 8192, &read, nullptr));
    EXPECT_EQ(read, 0u);
}

// One handle runs through all the cases, so each relative move starts where the last successful
// one ended: 10, then 15, still 15 after the refused move, 99, then 150. Reordering the table
// changes the expected results.
TEST_F(DeviceTest, FilePointerMoves)
{
    write_file(root() + "/p.bin", std::string(100, 'x'));
    Handle file(open(u"\\p.bin", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    ASSERT_TRUE(file.valid());
    struct Case {
        LONG distance;
        DWORD method;
        // INVALID_SET_FILE_POINTER can also be the low half of a real position, so the result has
        // to be read together with the last error.
        DWORD result;
        DWORD error;
    } cases[] = {
        { 10, FILE_BEGIN, 10, ERROR_SUCCESS },
        { 5, FILE_CURRENT, 15, ERROR_SUCCESS },
        { -20, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK },
        { 0, FILE_CURRENT, 15, ERROR_SUCCESS }, // the failed move left the position alone
        { -1, FILE_END, 99, ERROR_SUCCESS },
        { 50, FILE_END, 150, ERROR_SUCCESS }, // past the end is allowed
        { 0, 3, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER },
    };
    for (const Case& c : cases) {
        // Success must clear this marker to ERROR_SUCCESS, or a caller could not tell a valid
        // result from a failure.
        SetLastError(12345);
        EXPECT_EQ(SetFilePointer(file.h, c.distance, nullptr, c.method), c.result)
            << c.distance << " from " << c.method;
        EXPECT_EQ(GetLastError(), c.error) << c.distance << " from " << c.method;
    }
    // A 64-bit move through the high part.
    LONG high = 1;
    // The high part counts units of 2^32, so this moves to 4294967296 + 4. The low half is
    // returned and the high half is written back through the pointer.
    EXPECT_EQ(SetFilePointer(file.h, 4, &high, FILE_BEGIN), 4u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(SetFilePointer(file.h, 0, nullptr, FILE_BEGIN), 0u);
}

TEST_F(DeviceTest, WritesReachTheHostFile)
{
    // CREATE_ALWAYS makes a missing file but not a missing folder, so the same open fails here and
    // succeeds once the folder is made.
    Handle file(open(u"\\My Documents\\w.txt", GENERIC_WRITE, 0, CREATE_ALWAYS));
    EXPECT_FALSE(file.valid()); // the folder does not exist yet
    ASSERT_TRUE(CreateDirectoryW(u"\\My Documents", nullptr));
    Handle created(open(u"\\My Documents\\w.txt", GENERIC_WRITE, 0, CREATE_ALWAYS));
    ASSERT_TRUE(created.valid());
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(created.h, "hello", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(SetFilePointer(created.h, 0, nullptr, FILE_END), 5u);
    // Read while the handle is still open: written bytes must be in the host file without waiting
    // for CloseHandle.
    EXPECT_EQ(read_file(root() + "/My Documents/w.txt"), "hello");
}

TEST_F(DeviceTest, HandleMisuseFails)
{
    write_file(root() + "/h.txt", "abc");
    // Raw handles, because the test closes them itself and goes on using the dead values; a Handle
    // would close them once more. Both share reading and writing so that they can be open
    // together.
    HANDLE reader = open(u"\\h.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    HANDLE writer = open(u"\\h.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    char buffer[4];
    // Starts nonzero so that the check below shows a refused write setting the count to zero.
    DWORD n = 9;
    EXPECT_FALSE(WriteFile(reader, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(ReadFile(writer, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    // FindClose is for search handles. It must refuse a file handle and leave it open, as the
    // successful CloseHandle below confirms.
    EXPECT_FALSE(FindClose(reader));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));

    EXPECT_TRUE(CloseHandle(reader));
    EXPECT_TRUE(CloseHandle(writer));
    // Closed handles stay dead; they are never handed out again.
    EXPECT_FALSE(CloseHandle(reader));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(reader, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileSize(reader, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(SetFilePointer(nullptr, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    // Opening without sharing works only because both earlier handles are really closed. The new
    // value must differ from theirs, so that late use of a dead handle can't reach another file.
    HANDLE next = open(u"\\h.txt", GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(next, reader);
    EXPECT_NE(next, writer);
    CloseHandle(next);
}

TEST_F(DeviceTest, AttributesDirectoriesAndDeletion)
{
    write_file(root() + "/file.txt", "x");
    write_file(root() + "/ro.txt", "x");
    // With no write permission left, the file is expected to report FILE_ATTRIBUTE_READONLY.
    std::filesystem::permissions(root() + "/ro.txt", std::filesystem::perms::owner_read);
    std::filesystem::create_directories(app() + "/Skin");
    struct Attr {
        const char16_t* path;
        DWORD attributes;
        DWORD error;
    } attrs[] = {
        { u"\\", FILE_ATTRIBUTE_DIRECTORY, 0 },
        { u"\\file.txt", FILE_ATTRIBUTE_NORMAL, 0 },
        { u"\\ro.txt", FILE_ATTRIBUTE_READONLY, 0 },
        { u"\\Program Files\\Velquin\\Skin", FILE_ATTRIBUTE_DIRECTORY, 0 },
        { u"\\missing.txt", INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND },
        { u"\\missing\\x.txt", INVALID_FILE_ATTRIBUTES, ERROR_PATH_NOT_FOUND },
        { u"\\..\\x", INVALID_FILE_ATTRIBUTES, ERROR_ACCESS_DENIED },
    };
    for (const Attr& a : attrs) {
        EXPECT_EQ(GetFileAttributesW(a.path), a.attributes);
        // Zero marks a case that succeeds; the last error is not checked for it.
        if (a.error) {
            EXPECT_EQ(GetLastError(), a.error);
        }
    }

    EXPECT_FALSE(CreateDirectoryW(u"\\Program Files\\Velquin\\Skin", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    // Only the last folder of a path is created, so a missing parent `\a` is an error.
    EXPECT_FALSE(CreateDirectoryW(u"\\a\\b", nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

    EXPECT_FALSE(DeleteFileW(u"\\Program Files\\Velquin\\Skin"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(DeleteFileW(u"\\missing.txt"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    {
        // FILE_SHARE_DELETE is what lets the delete through while the handle is open; compare
        // RefusedOpenDoesNotTruncate, where it is refused.
        Handle shared(open(u"\\file.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING));
        ASSERT_TRUE(shared.valid());
        EXPECT_TRUE(DeleteFileW(u"\\file.txt"));
    }
    // Checked after the handle has closed, so the test doesn't depend on whether the name goes at
    // once or at the last close.
    EXPECT_FALSE(std::filesystem::exists(root() + "/file.txt"));
}

TEST_F(DeviceTest, OpenStoreFilesAreHeldWithoutSharing)
{
    auto store = vq::store::Store::open(root() + "/registry.db");
    ASSERT_TRUE(store.ok()) << store.status().message();
    // A write, so that the `-wal` file tested below exists beside the database.
    ASSERT_TRUE(store.value()->exec("CREATE TABLE t (x)").ok());
    // The store was opened by its host path and not through CreateFileW, yet its files must refuse
    // device opens, even ones that share reading and writing.
    for (const char16_t* path : { u"\\registry.db", u"\\registry.db-wal" }) {
        Handle file(open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
        EXPECT_FALSE(file.valid());
        EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    EXPECT_FALSE(DeleteFileW(u"\\registry.db-wal"));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(std::filesystem::exists(root() + "/registry.db-wal"));
    // Asking for attributes opens nothing, so the sharing rule doesn't apply to it.
    EXPECT_NE(GetFileAttributesW(u"\\registry.db"), INVALID_FILE_ATTRIBUTES);

    // Closed, the store's file is an ordinary file again.
    store.value().reset();
    // Resetting the pointer above closes the store; only then can this open succeed.
    Handle file(open(u"\\registry.db", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    EXPECT_TRUE(file.valid());
}
