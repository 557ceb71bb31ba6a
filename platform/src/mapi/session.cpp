// The logon and the message stores table over messages.db. The table is a snapshot taken when it
// is made; rows and their texts are each one allocation, freed by FreeProws.
#include "mapi/message_store.h"

#include <platform/mapi.h>

#include <cstdlib>
#include <cstring>
#include <new>

// Offers the device's message stores as MAPI session and table objects. MAPILogonEx gives out a
// session when the message file opens, and GetMsgStoresTable copies the store names into a Data
// block that the new table owns. QueryRows hands out rows from `next` onward, a position that only
// moves forward, with the columns last given to SetColumns or the display name alone. Sessions and
// tables delete themselves when Release brings their count to zero; row sets belong to the caller.
struct IMAPITable::Data {
    std::vector<std::u16string> names;
    std::vector<ULONG> columns { PR_DISPLAY_NAME };
    std::size_t next = 0;
};

namespace {

// One row's values and texts in one block.
LPSPropValue make_row(const std::vector<ULONG>& columns, const std::u16string& name)
{
    // One more unit for the closing zero: "SMS" takes 4 units, 8 bytes, after the property values.
    std::size_t text_bytes = (name.size() + 1) * sizeof(char16_t);
    std::size_t bytes = columns.size() * sizeof(SPropValue) + text_bytes;
    auto* values = static_cast<LPSPropValue>(std::calloc(1, bytes ? bytes : 1));
    if (!values)
        return nullptr;
    // The text sits behind the last value, so a single free releases both. The values come first
    // because they need the stricter alignment.
    auto* text = reinterpret_cast<char16_t*>(values + columns.size());
    std::memcpy(text, name.c_str(), text_bytes);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == PR_DISPLAY_NAME) {
            values[i].ulPropTag = PR_DISPLAY_NAME;
            values[i].Value.lpszW = text;
        } else {
            // MAPI's way to report a column without a value: the tag keeps its property id but
            // gets the type PT_ERROR, and the value holds the error code. The row thus keeps one
            // entry per requested column, in order.
            values[i].ulPropTag = CHANGE_PROP_TYPE(columns[i], PT_ERROR);
            values[i].Value.err = MAPI_E_NOT_FOUND;
        }
    }
    return values;
}

} // namespace

HRESULT MAPILogonEx(ULONG_PTR, LPWSTR, LPWSTR, ULONG, IMAPISession** session)
{
    if (!session)
        return MAPI_E_INVALID_PARAMETER;
    *session = nullptr;
    // Opened just to see that the device has messaging data; the session does not keep it, and
    // GetMsgStoresTable opens the file again.
    auto opened = vq::mapi::open_message_file(vq::store::OpenMode::existing);
    if (!opened.ok())
        return MAPI_E_LOGON_FAILED;
    *session = new (std::nothrow) IMAPISession();
    return *session ? S_OK : E_OUTOFMEMORY;
}

HRESULT IMAPISession::GetMsgStoresTable(ULONG, IMAPITable** table)
{
    if (!table)
        return MAPI_E_INVALID_PARAMETER;
    *table = nullptr;
    if (!m_logged_on)
        return MAPI_E_CALL_FAILED;
    auto names = vq::mapi::message_store_names();
    if (!names.ok())
        return MAPI_E_CALL_FAILED;
    auto* data = new (std::nothrow) IMAPITable::Data { std::move(names.value()) };
    if (!data)
        return E_OUTOFMEMORY;
    *table = new (std::nothrow) IMAPITable(data);
    // Without a table nothing else owns the data, so it is deleted here; otherwise the table's
    // destructor does it.
    if (!*table) {
        delete data;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT IMAPISession::Logoff(ULONG_PTR, ULONG, ULONG)
{
    // Blocks new tables from this session. Tables already given out go on working, as they hold
    // their own copy of the names.
    m_logged_on = false;
    return S_OK;
}

ULONG IMAPISession::AddRef() { return ++m_refs; }

ULONG IMAPISession::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

IMAPITable::IMAPITable(Data* data)
    : m_data(data)
{
}

IMAPITable::~IMAPITable() { delete m_data; }

HRESULT IMAPITable::SetColumns(LPSPropTagArray columns, ULONG)
{
    if (!columns || columns->cValues == 0)
        return MAPI_E_INVALID_PARAMETER;
    // Copies the tags, so the caller may free its array. Rows already handed out keep their old
    // columns.
    m_data->columns.assign(columns->aulPropTag, columns->aulPropTag + columns->cValues);
    return S_OK;
}

HRESULT IMAPITable::QueryRows(LONG rowCount, ULONG, LPSRowSet* rows)
{
    if (!rows || rowCount <= 0)
        return MAPI_E_INVALID_PARAMETER;
    *rows = nullptr;
    // `next` never passes the number of names, so the subtraction cannot wrap. With 3 names,
    // `next` at 2 and 10 rows asked for, count is 1; at the end it is 0 and the caller gets an
    // empty set with S_OK.
    std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(rowCount), m_data->names.size() - m_data->next);
    // SRowSet already contains one SRow, hence count - 1 more.
    auto* set = static_cast<LPSRowSet>(std::calloc(1, sizeof(SRowSet) + (count ? count - 1 : 0) * sizeof(SRow)));
    if (!set)
        return E_OUTOFMEMORY;
    for (std::size_t i = 0; i < count; ++i) {
        LPSPropValue values = make_row(m_data->columns, m_data->names[m_data->next + i]);
        if (!values) {
            FreeProws(set);
            return E_OUTOFMEMORY;
        }
        set->aRow[i].cValues = static_cast<ULONG>(m_data->columns.size());
        set->aRow[i].lpProps = values;
        // Raised row by row, so FreeProws after a failed allocation frees exactly the rows filled
        // so far.
        set->cRows = static_cast<ULONG>(i + 1);
    }
    // Moved only once all rows are built, so a query that ran out of memory can be repeated from
    // the same row.
    m_data->next += count;
    *rows = set;
    return S_OK;
}

ULONG IMAPITable::AddRef() { return ++m_refs; }

ULONG IMAPITable::Release()
{
    ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

void FreeProws(LPSRowSet rows)
{
    if (!rows)
        return;
    for (ULONG i = 0; i < rows->cRows; ++i)
        std::free(rows->aRow[i].lpProps);
    std::free(rows);
}

ULONG MAPIFreeBuffer(LPVOID buffer)
{
    std::free(buffer);
    return 0;
}
