// Prepared statements and the mapping of SQLite result codes to store faults.
#include "store/statement.h"

#include <sqlite3.h>

#include <algorithm>

namespace vq::store {

namespace {

// Extended result codes keep their primary code in the low byte, so the mask folds each family
// into one fault: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT. A
// code with no case here becomes `other`.
Fault fault_of(int rc)
{
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Fault::none;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Fault::busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Fault::corrupt;
    case SQLITE_CANTOPEN:
        return Fault::cannot_open;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Fault::read_only;
    case SQLITE_FULL:
        return Fault::full;
    case SQLITE_CONSTRAINT:
        return Fault::constraint;
    case SQLITE_MISUSE:
    case SQLITE_RANGE:
    case SQLITE_ERROR:
        return Fault::misuse;
    case SQLITE_IOERR:
        return Fault::io;
    default:
        return Fault::other;
    }
}

} // namespace

// SQLITE_ROW and SQLITE_DONE count as success, so a step's result can be passed in as it is. With
// a connection the message is that of its latest failed call, so call this before using the
// connection again; without one it is the code's general text.
Status status_from_sqlite(sqlite3* db, int rc, std::string_view context)
{
    Fault fault = fault_of(rc);
    if (fault == Fault::none)
        return {};
    std::string message(context);
    message += ": ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return Status(fault, message);
}

Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, bool owned, bool* in_use)
    : m_db(db)
    , m_stmt(stmt)
    , m_owned(owned)
    , m_in_use(in_use)
{
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db)
    , m_stmt(other.m_stmt)
    , m_owned(other.m_owned)
    , m_in_use(other.m_in_use)
    , m_bind_error(std::move(other.m_bind_error))
{
    // The emptied source makes its destructor return at once. Otherwise both objects would release
    // one statement, and the cache could hand it out while the new owner still steps it.
    other.m_stmt = nullptr;
    other.m_in_use = nullptr;
}

Statement::~Statement()
{
    if (!m_stmt)
        return;
    if (m_owned) {
        sqlite3_finalize(m_stmt);
        return;
    }
    // A reset ends a read left half way but keeps the bound values, so these are cleared
    // separately before the next user gets the statement. The flag is cleared last, when the
    // statement is ready for reuse.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (m_in_use)
        *m_in_use = false;
}

void Statement::note_bind(int rc)
{
    // Only the first failure is kept, and nothing clears it. Binds can therefore be chained
    // unchecked: step() reports the failure.
    if (rc != SQLITE_OK && m_bind_error.ok())
        m_bind_error = status_from_sqlite(m_db, rc, "bind");
}

Statement& Statement::bind(int index, std::int64_t value)
{
    note_bind(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind(int index, std::string_view utf8)
{
    // SQLITE_TRANSIENT has SQLite copy the text during the call, so the caller's buffer need not
    // outlive it.
    note_bind(sqlite3_bind_text64(m_stmt, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, std::u16string_view text)
{
    // The length is in bytes, not characters: 3 UTF-16 units are passed as 6.
    note_bind(sqlite3_bind_text16(m_stmt, index, text.data(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, std::optional<std::int64_t> value)
{
    return value ? bind(index, *value) : bind_null(index);
}

Statement& Statement::bind_null(int index)
{
    note_bind(sqlite3_bind_null(m_stmt, index));
    return *this;
}

Result<bool> Statement::step()
{
    // A failed bind stops here, before the statement runs with a parameter left unset.
    if (!m_bind_error.ok())
        return m_bind_error;
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    return status_from_sqlite(m_db, rc, "step");
}

Status Statement::run()
{
    // Rows still to come are discarded; query_integer uses this to finish its query after reading
    // the first row.
    for (;;) {
        Result<bool> row = step();
        if (!row.ok())
            return row.status();
        if (!row.value())
            return {};
    }
}

// The other readers turn NULL into 0 or an empty value, so only this tells them apart. Ask before
// reading the column as another type, since a conversion leaves its reported type undefined.
bool Statement::is_null(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(m_stmt, column); }

std::string Statement::text(int column) const
{
    // The text is fetched first because that may convert the value to UTF-8, and the byte count
    // must be that of the converted form.
    const unsigned char* p = sqlite3_column_text(m_stmt, column);
    return p ? std::string(reinterpret_cast<const char*>(p), sqlite3_column_bytes(m_stmt, column)) : std::string();
}

std::string_view Statement::text_view(int column) const
{
    // Most of a row's texts are empty: their length alone answers, without a second call.
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    if (bytes == 0)
        return std::string_view();
    const unsigned char* p = sqlite3_column_text(m_stmt, column);
    return p ? std::string_view(reinterpret_cast<const char*>(p), size_t(bytes)) : std::string_view();
}

std::u16string Statement::text16(int column) const
{
    // Most stored texts are ASCII: those are widened here, without SQLite first converting them
    // into a buffer of its own.
    if (sqlite3_column_type(m_stmt, column) == SQLITE_TEXT) {
        const unsigned char* utf8 = sqlite3_column_text(m_stmt, column);
        const std::size_t bytes = std::size_t(sqlite3_column_bytes(m_stmt, column));
        // A byte below 0x80 is a whole character with the same value in UTF-16: 41 62 becomes 0041
        // 0062. A single higher byte, as in "é" (C3 A9), sends the whole text to SQLite's
        // conversion below.
        if (utf8 && std::all_of(utf8, utf8 + bytes, [](unsigned char c) { return c < 0x80; }))
            return std::u16string(utf8, utf8 + bytes);
    }
    // Numbers and NULL come here too. The size is in bytes, so 6 bytes make 3 units.
    const void* p = sqlite3_column_text16(m_stmt, column);
    return p ? std::u16string(static_cast<const char16_t*>(p), sqlite3_column_bytes16(m_stmt, column) / 2)
             : std::u16string();
}

Statement& Statement::bind(int index, double value)
{
    note_bind(sqlite3_bind_double(m_stmt, index, value));
    return *this;
}

Statement& Statement::bind_blob(int index, std::span<const std::uint8_t> bytes)
{
    // A zero-length blob is still a blob, not NULL.
    note_bind(bytes.empty() ? sqlite3_bind_zeroblob(m_stmt, index, 0)
                            : sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    return *this;
}

double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

std::vector<std::uint8_t> Statement::blob(int column) const
{
    // SQLite gives a null pointer for a zero-length blob as well as for NULL, so both return an
    // empty vector.
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_stmt, column));
    return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(m_stmt, column)) : std::vector<std::uint8_t>();
}

} // namespace vq::store
