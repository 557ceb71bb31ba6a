// The message stores table, read one row at a time as the options dialog does, and the logon's
// failures.
#include "mapi/message_store.h"
#include "support/device_fixture.h"

#include <platform/mapi.h>

#include <filesystem>

namespace {

// Every row's first value: the display name, or "<error>" when the row has none.
std::vector<std::u16string> read_rows(IMAPITable* table)
{
    // Each QueryRows(1) moves the table's cursor on, so this uses the table up. The loop ends at
    // an empty row set, or at a failure, which returns the names read so far.
    std::vector<std::u16string> names;
    for (;;) {
        LPSRowSet rows = nullptr;
        if (FAILED(table->QueryRows(1, 0, &rows)) || !rows)
            break;
        // Noted before FreeProws, because rows must not be touched afterwards.
        bool done = rows->cRows == 0;
        if (!done) {
            const SPropValue& v = rows->aRow[0].lpProps[0];
            // The name is copied into a string of its own, since lpszW points into memory that
            // goes with the row set.
            names.push_back(PROP_TYPE(v.ulPropTag) == PT_UNICODE ? std::u16string(v.Value.lpszW) : u"<error>");
        }
        // An empty row set is an allocation too and is freed before the loop ends.
        FreeProws(rows);
        if (done)
            break;
    }
    return names;
}

class Mapi : public DeviceTest {};

} // namespace

TEST_F(Mapi, ListsTheDevicesMessageStoresByDisplayName)
{
    // The stores must exist before the logon, which fails on a device without messaging.
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS", u"ActiveSync", u"Work Mail" }).ok());
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS", u"Privat" }).ok()); // SMS is there already

    IMAPISession* session = nullptr;
    ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), S_OK);
    IMAPITable* table = nullptr;
    ASSERT_EQ(session->GetMsgStoresTable(0, &table), S_OK);
    // The macro declares a struct with room for one tag and the layout of SPropTagArray, hence the
    // cast when it is passed.
    SizedSPropTagArray(1, columns) = { 1, { PR_DISPLAY_NAME } };
    ASSERT_EQ(table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0), S_OK);
    // Rows come in the order the stores were added, and the repeated SMS keeps its first place:
    // three names and one new one make four.
    EXPECT_EQ(read_rows(table), (std::vector<std::u16string> { u"SMS", u"ActiveSync", u"Work Mail", u"Privat" }));

    // The table is a snapshot; a new one sees a store added since.
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"Later" }).ok());
    IMAPITable* again = nullptr;
    ASSERT_EQ(session->GetMsgStoresTable(0, &again), S_OK);
    SizedSPropTagArray(1, other) = { 1, { PROP_TAG(PT_UNICODE, 0x3002) } };
    ASSERT_EQ(again->SetColumns(reinterpret_cast<LPSPropTagArray>(&other), 0), S_OK);
    // The column asked for is one the table lacks, so these five entries are all "<error>"; only
    // their number matters.
    EXPECT_EQ(read_rows(again).size(), 5u);
    EXPECT_EQ(read_rows(again).size(), 0u); // read to the end

    EXPECT_EQ(session->Logoff(0, 0, 0), S_OK);
    // A non-null start value shows that the failing call itself clears the output.
    IMAPITable* after = reinterpret_cast<IMAPITable*>(1);
    EXPECT_TRUE(FAILED(session->GetMsgStoresTable(0, &after)));
    EXPECT_EQ(after, nullptr);
    // Logoff does not release the objects; the tables and the session each still need their own
    // Release.
    again->Release();
    table->Release();
    session->Release();
}

TEST_F(Mapi, UnknownColumnsComeBackAsErrors)
{
    ASSERT_TRUE(vq::mapi::add_message_stores({ u"SMS" }).ok());
    IMAPISession* session = nullptr;
    ASSERT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), S_OK);
    IMAPITable* table = nullptr;
    ASSERT_EQ(session->GetMsgStoresTable(0, &table), S_OK);
    // The unknown column stands first, to show that it keeps its place and does not shift the
    // display name.
    SizedSPropTagArray(2, columns) = { 2, { PROP_TAG(PT_UNICODE, 0x3002), PR_DISPLAY_NAME } };
    ASSERT_EQ(table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0), S_OK);
    LPSRowSet rows = nullptr;
    // The row count is an upper limit: five are asked for and the one there is comes back with
    // S_OK.
    ASSERT_EQ(table->QueryRows(5, 0, &rows), S_OK);
    ASSERT_EQ(rows->cRows, 1u);
    ASSERT_EQ(rows->aRow[0].cValues, 2u);
    // The tag keeps its id 0x3002 but its type becomes PT_ERROR, and the value then holds an error
    // code instead of a text. Callers have to check the type before reading lpszW.
    EXPECT_EQ(rows->aRow[0].lpProps[0].ulPropTag, PROP_TAG(PT_ERROR, 0x3002));
    EXPECT_EQ(rows->aRow[0].lpProps[0].Value.err, MAPI_E_NOT_FOUND);
    EXPECT_EQ(std::u16string(rows->aRow[0].lpProps[1].Value.lpszW), u"SMS");
    FreeProws(rows);
    EXPECT_EQ(table->QueryRows(0, 0, &rows), MAPI_E_INVALID_PARAMETER);
    EXPECT_EQ(table->SetColumns(nullptr, 0), MAPI_E_INVALID_PARAMETER);
    table->Release();
    session->Release();
}

TEST_F(Mapi, ADeviceWithoutMessagingRefusesTheLogon)
{
    IMAPISession* session = reinterpret_cast<IMAPISession*>(1);
    EXPECT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), MAPI_E_LOGON_FAILED);
    EXPECT_EQ(session, nullptr);
    EXPECT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, nullptr), MAPI_E_INVALID_PARAMETER);
    // A refused logon must not create the message file as a side effect.
    EXPECT_FALSE(std::filesystem::exists(root() + "/messages.db"));
}

TEST_F(Mapi, AMessageFileThatIsNotADatabaseFailsAndIsLeftAlone)
{
    std::string junk(2048, 'x');
    vq::test::write_file(root() + "/messages.db", junk);
    IMAPISession* session = nullptr;
    EXPECT_EQ(MAPILogonEx(0, nullptr, nullptr, 0, &session), MAPI_E_LOGON_FAILED);
    // Held in a string because CreateProcessW takes a writable command line. The inner quotes are
    // escaped once for C++ and once for the program's own argument parsing.
    std::u16string line = u"-service \"SMS\" -to \"\\\"A\\\" <1>\"";
    EXPECT_FALSE(
        CreateProcessW(u"tmail.exe", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, nullptr));
    // Compares the whole content, so neither the logon nor the program start may repair, replace
    // or extend the file.
    EXPECT_EQ(vq::test::read_file(root() + "/messages.db"), junk);
}
