// Registry values: what each call answers for present, missing and mistyped values, names in
// any case, long strings, and bad arguments; the device's standing values.
#include "support/device_fixture.h"

#include <platform/shell.h>

#include <filesystem>
#include <sqlite3.h>
#include <vector>

namespace {

// Drives the registry get and set calls against a store kept as registry.db in the device folder
// that `root()` names, checking the returned code and also whether the caller's output was
// touched. Tests usually write first and then read back through the same public calls. The later
// ones disturb the store from outside: they replace the file with garbage, lock it through a raw
// SQLite connection, or point the device root at a place where no folder can exist. The three
// codes below are shared by the tests and are themselves pinned to literal numbers by the first
// one.
const HRESULT not_found = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
const HRESULT mismatch = HRESULT_FROM_WIN32(ERROR_DATATYPE_MISMATCH);
const HRESULT too_small = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);

const char16_t settings[] = u"Software\\Quenfold\\Velquin\\Settings";

} // namespace

TEST(RegistryCodes, HaveThePlatformValues)
{
    // HRESULT_FROM_WIN32 puts the failure bit and facility 7 above the low 16 bits of the error,
    // so error 2 becomes 0x80070002, 122 (0x7A) becomes 0x8007007A and 1629 (0x65D) becomes
    // 0x8007065D.
    EXPECT_EQ(not_found, HRESULT(0x80070002));
    EXPECT_EQ(too_small, HRESULT(0x8007007A));
    EXPECT_EQ(mismatch, HRESULT(0x8007065D));
}

TEST_F(DeviceTest, SettingsValuesReadBackAsWritten)
{
    // `text` decides both how a row is written and which read must succeed; `dword` counts only
    // when `text` is null. The 0xFFFFFFFF row checks that all 32 bits survive, with no sign or
    // range trouble on the way.
    struct Setting {
        const char16_t* name;
        const char16_t* text; // null: a DWORD
        DWORD dword;
    } values[] = {
        { u"CurrentLanguage", u"English", 0 },       { u"CurrentSkin", u"Dark", 0 },
        { u"ShowContactsImages", nullptr, 1 },       { u"ShowContactsSingleLine", nullptr, 0 },
        { u"ShowFavoritesImages", nullptr, 1 },      { u"ShowFavoritesSingleLine", nullptr, 1 },
        { u"CurrentEmailAccount", u"Work mail", 0 }, { u"DefaultBrowserPath", u"/usr/bin/true", 0 },
        { u"NameFormat", nullptr, 0xFFFFFFFF },
    };
    // All rows are written before any is read, so a write that disturbed a neighbouring value
    // under the same key would show in the second loop.
    for (const Setting& v : values)
        ASSERT_EQ(v.text ? RegistrySetString(HKEY_LOCAL_MACHINE, settings, v.name, v.text)
                         : RegistrySetDWORD(HKEY_LOCAL_MACHINE, settings, v.name, v.dword),
                  S_OK);
    for (const Setting& v : values) {
        // Both outputs start with values that no row holds. A read of the wrong type must return
        // the mismatch code and leave them as they are, which the checks on `dword` and `text`
        // below confirm.
        WCHAR text[260] = u"untouched";
        DWORD dword = 12345;
        if (v.text) {
            EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, settings, v.name, text, 260), S_OK);
            EXPECT_EQ(std::u16string(text), v.text);
            EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, settings, v.name, &dword), mismatch);
            EXPECT_EQ(dword, 12345u);
        } else {
            EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, settings, v.name, &dword), S_OK);
            EXPECT_EQ(dword, v.dword);
            EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, settings, v.name, text, 260), mismatch);
            EXPECT_EQ(std::u16string(text), u"untouched");
        }
    }
    // The same key under the other hive is another key.
    DWORD dword = 7;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, settings, u"NameFormat", &dword), not_found);
    // A value that is not found leaves the output alone too, just as a mistyped one does.
    EXPECT_EQ(dword, 7u);
}

TEST_F(DeviceTest, PhoneStateValuesExistOnANewDevice)
{
    // Starting at 99 means the zeros checked below must come from the store and not from the
    // variables' own initial values.
    DWORD active = 99, missed = 99;
    EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Active Call Count", &active), S_OK);
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", &missed), S_OK);
    EXPECT_EQ(missed, 0u);
    // The two counters live in different hives: the active count under the local machine, the
    // missed count under the current user. Asking for the active count in the user hive finds
    // nothing.
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Active Call Count", &active), not_found);
    EXPECT_TRUE(std::filesystem::exists(root() + "/registry.db"));
}

TEST_F(DeviceTest, NamesMatchInAnyCase)
{
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"System\\State\\Phone", u"Missed Call Count", 3), S_OK);
    DWORD v = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"SYSTEM\\state\\PHONE", u"missed call COUNT", &v), S_OK);
    EXPECT_EQ(v, 3u);
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"Software\\\u00c9t\u00e9", u"N\u00c4ME", u"x"), S_OK);
    WCHAR text[8];
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, u"software\\\u00e9T\u00c9", u"n\u00e4me", text, 8), S_OK);
    // Overwriting through another spelling changes the one value.
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"SOFTWARE\\\u00c9T\u00c9", u"n\u00e4me", u"y"), S_OK);
    // Reading through the first spelling must give "y". If the second write had made a separate
    // value, this would still return "x".
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, u"Software\\\u00c9t\u00e9", u"N\u00c4ME", text, 8), S_OK);
    EXPECT_EQ(std::u16string(text), u"y");
}

TEST_F(DeviceTest, MissingKeysAndValues)
{
    // This one write is the only data the cases rely on. It also brings the parent key A into
    // being, which the fourth case uses.
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"A\\B", u"v", 1), S_OK);
    struct Case {
        const char16_t* key;
        const char16_t* value;
        HRESULT expected;
    } cases[] = {
        { u"A\\B", u"v", S_OK },         { u"A\\B", u"w", not_found }, // missing value
        { u"A\\C", u"v", not_found },                                  // missing key
        { u"A", u"v", not_found },                                     // the parent exists, the value is not there
        { u"A\\B\\C", u"v", not_found },
    };
    // A missing value, a missing key and a missing child key all give the same code, so a caller
    // cannot tell them apart.
    for (const Case& c : cases) {
        DWORD v = 0;
        EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, c.key, c.value, &v), c.expected);
    }
}

TEST_F(DeviceTest, LongStringIsCutToTheBufferAndReported)
{
    // 300 characters need 301 places with the terminator. The 260-place buffer is therefore too
    // small, and the 301-place one further down fits exactly.
    std::u16string path(300, u'p');
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, settings, u"DefaultBrowserPath", path.c_str()), S_OK);
    WCHAR buffer[260];
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, settings, u"DefaultBrowserPath", buffer, 260), too_small);
    // The read fails but still fills the buffer: 259 characters and a terminator in the last
    // place. Callers may use the cut text, so the failure code does not mean the buffer is unset.
    EXPECT_EQ(std::u16string(buffer), path.substr(0, 259));
    // Exactly fitting with its terminator is a success.
    WCHAR exact[301];
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, settings, u"DefaultBrowserPath", exact, 301), S_OK);
    EXPECT_EQ(std::u16string(exact), path);
    // A stored string keeps characters outside the BMP and empty strings stay empty.
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, settings, u"CurrentSkin", u"\U0001F600 skin"), S_OK);
    // The first character takes two UTF-16 units, a surrogate pair, which must come back together
    // and in order.
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, settings, u"CurrentSkin", buffer, 260), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"\U0001F600 skin");
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, settings, u"CurrentSkin", u""), S_OK);
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, settings, u"CurrentSkin", buffer, 260), S_OK);
    // The buffer still held the previous text, so an empty result shows that the read wrote a
    // terminator for the empty string.
    EXPECT_EQ(std::u16string(buffer), u"");
}

TEST_F(DeviceTest, TypeChangesWithTheLastWrite)
{
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"K", u"v", u"text"), S_OK);
    // A value has one type at a time. This write replaces the string instead of storing a DWORD
    // beside it, which is why the string read at the end reports a mismatch and not the old text.
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"K", u"v", 5), S_OK);
    DWORD v = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"K", u"v", &v), S_OK);
    EXPECT_EQ(v, 5u);
    WCHAR text[8];
    EXPECT_EQ(RegistryGetString(HKEY_LOCAL_MACHINE, u"K", u"v", text, 8), mismatch);
}

TEST_F(DeviceTest, BadArgumentsFailAndWriteNothing)
{
    DWORD v = 0;
    WCHAR text[8];
    // One character more than the 255 a key name may have.
    std::u16string long_name(256, u'k');
    // 0xDC00 is the second half of a surrogate pair. With "x" before it instead of a first half,
    // the string is not valid UTF-16.
    std::u16string lone = std::u16string(u"x") + char16_t(0xDC00);
    // A root handle that is neither of the two hives used in these tests.
    const HKEY other_root = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000000));
    // The calls run while the array is being initialised, from top to bottom, so all of them have
    // finished before the loop compares the first result.
    struct Case {
        const char* what;
        HRESULT result;
    } cases[] = {
        { "another root", RegistrySetDWORD(other_root, u"K", u"v", 1) },
        { "null root", RegistryGetDWORD(nullptr, u"K", u"v", &v) },
        { "leading backslash", RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"\\K", u"v", 1) },
        { "trailing backslash", RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"K\\", u"v", 1) },
        { "doubled backslash", RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"K\\\\L", u"v", 1) },
        { "key name of 256", RegistrySetDWORD(HKEY_LOCAL_MACHINE, long_name.c_str(), u"v", 1) },
        { "unpaired surrogate in a value", RegistrySetString(HKEY_LOCAL_MACHINE, u"K", u"v", lone.c_str()) },
        { "unpaired surrogate in a name", RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"K", lone.c_str(), 1) },
        { "null string", RegistrySetString(HKEY_LOCAL_MACHINE, u"K", u"v", nullptr) },
        { "null DWORD out", RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"K", u"v", nullptr) },
        { "null text out", RegistryGetString(HKEY_LOCAL_MACHINE, u"K", u"v", nullptr, 8) },
        { "no room", RegistryGetString(HKEY_LOCAL_MACHINE, u"K", u"v", text, 0) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, E_INVALIDARG) << c.what;
    // The refused writes aimed at value v under K, or under a key that would become K or K\L if
    // stray backslashes were dropped. Finding neither shows that the paths were rejected and not
    // tidied up.
    EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"K", u"v", &v), not_found);
    EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"K\\L", u"v", &v), not_found);
}

namespace {

// `parts` key names of `length` characters each, joined by backslashes.
std::u16string key_path(std::size_t parts, std::size_t length = 1)
{
    // For example, 3 parts of length 2 give kk\kk\kk, and 32 parts of 255 give 32 * 255 + 31 =
    // 8191 characters.
    std::u16string path;
    for (std::size_t i = 0; i < parts; ++i) {
        // The separator goes before each part but the first, so the path has no leading or
        // trailing backslash, which would be refused for a reason other than the limit under test.
        if (i)
            path += u'\\';
        path.append(length, u'k');
    }
    return path;
}

} // namespace

// The platform's limits hold at `set`: key names of 255 characters, 32 levels below the hive,
// value names of 16383 characters and texts of 32767 (what a reader's 32 K buffer takes back
// whole). At each limit the value is written and read back; one past it, nothing is written.
TEST_F(DeviceTest, LimitsHoldAtSetAndTheirEdgesReadBack)
{
    // Cases come at a limit and just past it, with the other strings kept short so that one limit
    // is tested at a time. The far larger ones check that size alone does not change the answer.
    struct Case {
        const char* what;
        std::u16string key, name, text;
        bool kept;
    } cases[] = {
        { "key name of 255", key_path(1, 255), u"v", u"x", true },
        { "key name of 256", key_path(1, 256), u"v", u"x", false },
        { "32 levels of 255", key_path(32, 255), u"v", u"x", true },
        { "33 levels", key_path(33), u"v", u"x", false },
        { "16000 levels", key_path(16000), u"v", u"x", false },
        { "value name of 16383", u"K", std::u16string(16383, u'n'), u"x", true },
        { "value name of 16384", u"K", std::u16string(16384, u'n'), u"x", false },
        { "text of 32767", u"K", u"at limit", std::u16string(32767, u't'), true },
        { "text of 32768", u"K", u"past it", std::u16string(32768, u't'), false },
        { "text of 130000", u"K", u"far past it", std::u16string(130000, u't'), false },
    };
    // 32768 places hold the longest text allowed, 32767 characters, and its terminator.
    std::vector<WCHAR> buffer(32768);
    for (const Case& c : cases) {
        // The read is made even when the write was refused, to learn whether anything was stored.
        HRESULT set = RegistrySetString(HKEY_CURRENT_USER, c.key.c_str(), c.name.c_str(), c.text.c_str());
        HRESULT got = RegistryGetString(HKEY_CURRENT_USER, c.key.c_str(), c.name.c_str(), buffer.data(),
                                        UINT(buffer.size()));
        if (c.kept) {
            EXPECT_EQ(set, S_OK) << c.what;
            EXPECT_EQ(got, S_OK) << c.what;
            // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of up to
            // 32767 characters; `what` names the case instead.
            EXPECT_TRUE(std::u16string(buffer.data()) == c.text) << c.what;
        } else {
            EXPECT_EQ(set, E_INVALIDARG) << c.what;
            // Only success is ruled out here, because the read gets the same overlong name or path
            // in some cases and a valid one in others.
            EXPECT_NE(got, S_OK) << c.what;
        }
    }
    // What was refused left no key behind: the store holds only what was kept.
    EXPECT_LT(std::filesystem::file_size(root() + "/registry.db"), 2u << 20);
}

TEST_F(DeviceTest, ValuesDirectlyUnderTheHiveAndTheDefaultValue)
{
    // A null key means the hive itself and a null value name means the key's default value. The
    // reads below pass empty strings in the same places, so null and empty must lead to the same
    // entry.
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, nullptr, u"top", 9), S_OK);
    ASSERT_EQ(RegistrySetString(HKEY_CURRENT_USER, u"K", nullptr, u"default"), S_OK);
    DWORD v = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"", u"top", &v), S_OK);
    EXPECT_EQ(v, 9u);
    WCHAR text[16];
    EXPECT_EQ(RegistryGetString(HKEY_CURRENT_USER, u"K", u"", text, 16), S_OK);
    EXPECT_EQ(std::u16string(text), u"default");
}

TEST_F(DeviceTest, CorruptRegistryFileFailsClearlyAndIsKept)
{
    // 8192 equal bytes have no SQLite header, so the file cannot be opened as a database.
    const std::string garbage(8192, '\x5a');
    vq::test::write_file(root() + "/registry.db", garbage);
    DWORD v = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Active Call Count", &v),
              HRESULT_FROM_WIN32(ERROR_BADDB));
    EXPECT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"K", u"v", 1), HRESULT_FROM_WIN32(ERROR_BADDB));
    // Neither the read nor the write may repair, truncate or replace the file; its content must be
    // byte for byte what was put there.
    EXPECT_EQ(vq::test::read_file(root() + "/registry.db"), garbage);
}

TEST_F(DeviceTest, LockedRegistryFailsAsBusyAndKeepsTheOtherWritersData)
{
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"K", u"v", 1), S_OK);
    // Another writer (a raw connection, as another program would have) holds the write lock
    // longer than the store's busy timeout.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((root() + "/registry.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the update to 7 stays uncommitted until
    // the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE reg_values SET data = 7 WHERE fold = 'v'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    // The write gives up once its wait runs out, and its 2 must never appear in the reads that
    // follow.
    EXPECT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"K", u"v", 2), HRESULT_FROM_WIN32(ERROR_BUSY));
    // Readers are not blocked; they see the last committed value.
    DWORD v = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"K", u"v", &v), S_OK);
    // 1 is the last committed value: neither the other connection's pending 7 nor the refused 2.
    EXPECT_EQ(v, 1u);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"K", u"v", &v), S_OK);
    // After the commit the store returns the other writer's 7, so the failed write was dropped and
    // not retried later.
    EXPECT_EQ(v, 7u);
}

TEST_F(DeviceTest, DeviceFolderThatCannotBeMadeFailsEveryCall)
{
    // An ordinary file takes the place of a parent folder, so no folder can be created beneath it.
    vq::test::write_file(root() + "/plain-file", "x");
    vq::fs::set_device_root(root() + "/plain-file/device");
    DWORD v = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_LOCAL_MACHINE, u"System\\State\\Phone", u"Active Call Count", &v),
              HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED));
    EXPECT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"K", u"v", 1), HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED));
    // The failed calls must not remove or overwrite the file that stands in the way.
    EXPECT_EQ(vq::test::read_file(root() + "/plain-file"), "x");
}
