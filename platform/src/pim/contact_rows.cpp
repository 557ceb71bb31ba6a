// Reading contact rows: one scan of the table in its own order, which is file-as order (equal keys
// by oid), a piece at a time from where the last piece ended.
#include "pim/contact_rows.h"

#include "base/utf.h"
#include "pim/contact_table.h"
#include "pim/records.h"
#include "store/rows.h"

#include <algorithm>
#include <limits>

namespace vq::pim {

namespace {

// Room for the texts of a row of a collection's fields; longer ones grow the buffer as they come.
constexpr size_t k_text_bytes_per_row = 128;

} // namespace

OidSet::OidSet(std::vector<std::int64_t> ascending)
{
    // Oids are handed out one after the other from 1, so the largest is about the number of
    // contacts ever made: a bit each, unless that would take far more than the list itself.
    const std::int64_t largest = ascending.empty() ? 0 : ascending.back();
    if (largest >= 0 && std::uint64_t(largest) < 64 * (ascending.size() + 1024)) {
        m_bits.resize(size_t(largest) + 1);
        for (std::int64_t oid : ascending)
            if (oid >= 0)
                m_bits[size_t(oid)] = true;
    } else {
        m_sorted = std::move(ascending);
    }
}

bool OidSet::has(std::int64_t oid) const
{
    if (!m_bits.empty() || m_sorted.empty())
        return oid >= 0 && std::uint64_t(oid) < m_bits.size() && m_bits[size_t(oid)];
    return std::binary_search(m_sorted.begin(), m_sorted.end(), oid);
}

ListedFields all_listed_fields()
{
    ListedFields all;
    all.fill(true);
    return all;
}

ListedFields collection_fields()
{
    ListedFields read {};
    for (Field f : { Field::file_as, Field::first_name, Field::last_name, Field::company, Field::categories })
        read[static_cast<size_t>(f)] = true;
    for (Field f : k_numbers)
        read[static_cast<size_t>(f)] = true;
    return read;
}

std::optional<std::string_view> ContactRows::known(size_t row, Field f) const
{
    if (has(f))
        return text(row, f);
    if (static_cast<int>(f) < k_listed_count && m_later_slot[static_cast<size_t>(f)] >= 0) {
        const Block* block = block_of(row);
        if (!block)
            return std::nullopt;
        return block_text(*block, row, size_t(m_later_slot[static_cast<size_t>(f)]));
    }
    const auto at = std::find(m_first_set.begin(), m_first_set.end(), f);
    if (at == m_first_set.end())
        return std::nullopt;
    const Block* block = m_first_set_later ? block_of(row) : nullptr;
    if (m_first_set_later && !block)
        return std::nullopt;
    const size_t kind = block ? block->first_kind[row % k_block_rows] : m_first_kind[row];
    const size_t index = size_t(at - m_first_set.begin());
    if (index < kind)
        return std::string_view();
    if (index == kind)
        return block ? block_text(*block, row, m_later_read - 1) : slot_text(row, m_whole);
    return std::nullopt;
}

const ContactRows::Block* ContactRows::block_of(size_t row) const
{
    if (!m_db)
        return nullptr;
    Block& block = m_blocks[row / k_block_rows];
    if (!block.read) {
        const size_t first = row - row % k_block_rows;
        if (!read_block(block, first, std::min(size(), first + k_block_rows)).ok())
            return nullptr;
        block.read = true;
    }
    return &block;
}

// The rows' texts from one scan of the table from the first row's place on, which finds each
// row that is still where it was; a row that is not (changed or deleted since) is looked up alone.
store::Status ContactRows::read_block(Block& block, size_t first, size_t end) const
{
    const size_t rows = end - first, none = m_first_set.size();
    // The texts as they come, and where each row's are: a row looked up alone comes after the scan.
    std::string arrived;
    std::vector<std::pair<size_t, size_t>> spans(rows * m_later_read);
    std::vector<std::uint8_t> kinds(rows, static_cast<std::uint8_t>(none));
    std::vector<bool> found(rows);
    auto take_row = [&](const store::Statement& r, size_t at) {
        int column = 1;
        for (size_t slot = 0; slot < m_later_read; ++slot) {
            if (m_first_set_later && slot == m_later_read - 1)
                kinds[at] = static_cast<std::uint8_t>(r.int64(column++));
            const std::string_view text = r.text_view(column++);
            spans[at * m_later_read + slot] = { arrived.size(), text.size() };
            arrived += text;
        }
        found[at] = true;
    };
    store::Status s = m_db->read([&]() -> store::Status {
        const std::string select = "SELECT oid" + m_later_columns + " FROM pim_contacts";
        auto scan = m_db->prepare(select +
                                  " WHERE (sort_key, oid) >= ((SELECT sort_key FROM pim_contacts WHERE oid = ?1), ?1)"
                                  " ORDER BY sort_key, oid LIMIT ?2");
        if (!scan.ok())
            return scan.status();
        scan->bind(1, std::int64_t(oid(first))).bind(2, std::int64_t(rows));
        size_t next = 0;
        for (;;) {
            auto step = scan->step();
            if (!step.ok())
                return step.status();
            if (!step.value())
                break;
            const CEOID at_oid = static_cast<CEOID>(scan->int64(0));
            for (size_t k = next; k < rows; ++k)
                if (oid(first + k) == at_oid) {
                    take_row(scan.value(), k);
                    next = k + 1;
                    break;
                }
        }
        auto one = m_db->prepare(select + " WHERE oid = ?");
        if (!one.ok())
            return one.status();
        for (size_t k = 0; k < rows; ++k) {
            if (found[k])
                continue;
            auto step = one->bind(1, std::int64_t(oid(first + k))).step();
            if (!step.ok())
                return step.status();
            if (step.value())
                take_row(one.value(), k);
            if (store::Status done = one->run(); !done.ok())
                return done;
        }
        return {};
    });
    if (!s.ok())
        return s;
    if (arrived.size() > std::numeric_limits<std::uint32_t>::max())
        return store::Status(store::Fault::full, "contacts too long to list");
    block.texts.clear();
    block.texts.reserve(arrived.size());
    block.ends.clear();
    block.ends.reserve(spans.size());
    for (const auto& [at, length] : spans) {
        block.texts.append(arrived, at, length);
        block.ends.push_back(static_cast<std::uint32_t>(block.texts.size()));
    }
    if (m_first_set_later)
        block.first_kind = std::move(kinds);
    return {};
}

Contact ContactRows::contact(size_t row) const
{
    Contact c;
    const Head& head = m_heads[row];
    c.oid = head.oid;
    c.file_as_given = head.file_as_given;
    c.birthday = birthday(row);
    for (int i = 0; i < k_listed_count; ++i)
        if (auto text = known(row, static_cast<Field>(i)))
            c.text[i] = vq::base::utf8_to_utf16(*text);
    c.complete = false;
    return c;
}

RowsReader::RowsReader(std::vector<Restriction> where, RowColumns columns)
    : m_where(std::move(where))
    , m_read(std::move(columns))
{
}

ContactRows RowsReader::take(std::shared_ptr<store::Store> db)
{
    m_rows.m_mark = m_mark;
    if (m_rows.m_later_read) {
        m_rows.m_db = std::move(db);
        m_rows.m_blocks.resize((m_rows.size() + ContactRows::k_block_rows - 1) / ContactRows::k_block_rows);
    }
    ContactRows rows = std::move(m_rows);
    m_rows = ContactRows();
    m_started = m_done = false;
    m_restarts = 0;
    return rows;
}

store::Result<bool> RowsReader::read_more(store::Store& db, size_t count)
{
    if (m_done)
        return true;
    bool done = false;
    store::Status s = db.read([&]() -> store::Status {
        auto mark = db.commit_mark();
        if (!mark.ok())
            return mark.status();
        if (m_started && !(mark.value() == m_mark)) {
            // Something was written since the last piece: the rows read may be no longer so.
            m_started = false;
            if (++m_restarts > k_restarts)
                count = std::numeric_limits<size_t>::max();
        }
        if (!m_started) {
            if (store::Status started = start(db); !started.ok())
                return started;
            m_mark = mark.value();
        }
        return read_piece(db, count, done);
    });
    if (!s.ok()) {
        m_started = false;
        return s;
    }
    m_done = done;
    return done;
}

// The first piece: the fields' columns, which contacts have a picture, and room for the rows.
store::Status RowsReader::start(store::Store& db)
{
    m_rows = ContactRows();
    m_rows.m_slot.fill(-1);
    m_rows.m_later_slot.fill(-1);
    m_columns.clear();
    // Read in blocks: every field but the categories, and the first set one's.
    const bool later = m_read.when_asked && m_where.empty();
    for (int i = 0; i < k_listed_count; ++i)
        if (m_read.fields[size_t(i)]) {
            const std::string column = std::string(", ") + info(static_cast<Field>(i)).column;
            if (later && static_cast<Field>(i) != Field::categories) {
                m_rows.m_later_slot[size_t(i)] = static_cast<std::int8_t>(m_rows.m_later_read++);
                m_rows.m_later_columns += column;
            } else {
                m_rows.m_slot[size_t(i)] = static_cast<std::int8_t>(m_rows.m_read++);
                m_columns += column;
            }
        }
    m_rows.m_whole = m_rows.m_read;
    m_rows.m_first_set = m_read.first_set;
    if (!m_read.first_set.empty()) {
        // Which field is set first, and its text; SQLite stops testing at the first one set.
        std::string which = ", CASE", text = ", CASE";
        for (size_t k = 0; k < m_read.first_set.size(); ++k) {
            const std::string column = info(m_read.first_set[k]).column;
            which += " WHEN " + column + " <> '' THEN " + std::to_string(k);
            text += " WHEN " + column + " <> '' THEN " + column;
        }
        const std::string columns = which + " ELSE " + std::to_string(m_read.first_set.size()) + " END" + text +
                                    " ELSE '' END";
        if (later) {
            m_rows.m_first_set_later = true;
            m_rows.m_later_columns += columns;
            ++m_rows.m_later_read;
        } else {
            m_columns += columns;
            ++m_rows.m_read;
        }
    }
    std::vector<std::int64_t> pictured;
    auto pictures = db.prepare("SELECT oid FROM pim_pictures INDEXED BY pim_pictures_oid ORDER BY oid");
    if (!pictures.ok())
        return pictures.status();
    if (store::Status p = store::for_each_row(pictures.value(),
                                              [&](const store::Statement& r) { pictured.push_back(r.int64(0)); });
        !p.ok())
        return p;
    m_pictured = OidSet(std::move(pictured));
    // Only an import under way hides rows; without one, no row need be tested.
    auto importing = store::query_integer(db, "SELECT EXISTS (SELECT 1 FROM pim_imports)");
    if (!importing.ok())
        return importing.status();
    m_hide_imports = importing.value() != 0;
    // Every contact, counted from the oids' index: as many rows as an unrestricted read takes,
    // so its buffers are made once instead of growing by copies.
    if (m_where.empty()) {
        auto counted = store::query_integer(db, "SELECT count(*) FROM pim_contacts");
        if (!counted.ok())
            return counted.status();
        const auto rows = static_cast<size_t>(counted.value());
        m_rows.m_heads.reserve(rows);
        m_rows.m_ends.reserve(rows * m_rows.m_read);
        m_rows.m_first_kind.reserve(m_read.first_set.empty() || later ? 0 : rows);
        m_rows.m_texts.reserve(rows * k_text_bytes_per_row);
    }
    m_last_key.clear();
    m_last_oid = 0;
    m_started = true;
    return {};
}

store::Status RowsReader::read_piece(store::Store& db, size_t count, bool& done)
{
    const bool first = m_rows.m_heads.empty() && m_last_key.empty();
    std::vector<std::u16string> values;
    // What makes a contact whole is read with every listed field only: a collection's contact
    // reads itself whole when asked for more than its row.
    const bool whole = m_rows.holds_every_listed_field();
    std::string sql = std::string("SELECT oid") + (whole ? ", file_as_given, birthday" : "") + m_columns +
                      " FROM pim_contacts WHERE 1";
    if (m_hide_imports)
        sql += std::string(" AND ") + table::k_visible;
    for (const auto& restriction : m_where)
        sql += " AND (" + sql_condition(restriction, values) + ")";
    if (!first)
        sql += " AND (sort_key, oid) > (?, ?)";
    sql += " ORDER BY sort_key, oid LIMIT ?";
    auto query = db.prepare(sql);
    if (!query.ok())
        return query.status();
    int at = 1;
    for (const auto& value : values)
        query->bind(at++, std::u16string_view(value));
    if (!first) {
        query->bind_blob(at++, m_last_key);
        query->bind(at++, m_last_oid);
    }
    // SQLite takes a negative limit for none.
    const bool limited = count < size_t(std::numeric_limits<std::int64_t>::max());
    query->bind(at, limited ? std::int64_t(count) : std::int64_t(-1));
    ContactRows& rows = m_rows;
    size_t taken = 0;
    for (;;) {
        auto step = query->step();
        if (!step.ok())
            return step.status();
        if (!step.value())
            break;
        const store::Statement& r = query.value();
        const std::int64_t oid = r.int64(0);
        const size_t text_at = rows.m_texts.size();
        const bool dated = whole && !r.is_null(2);
        rows.m_heads.push_back({ text_at, static_cast<CEOID>(oid), whole && r.int64(1) != 0, m_pictured.has(oid), dated,
                                 dated ? r.real(2) : 0.0 });
        int column = whole ? 3 : 1;
        for (size_t i = 0; i < rows.m_read; ++i) {
            if (i == rows.m_whole) // the first set field: which one, then its text
                rows.m_first_kind.push_back(static_cast<std::uint8_t>(r.int64(column++)));
            rows.m_texts += r.text_view(column++);
            const size_t end = rows.m_texts.size() - text_at;
            if (end > std::numeric_limits<std::uint32_t>::max())
                return store::Status(store::Fault::full, "contact " + std::to_string(oid) + " is too long to list");
            rows.m_ends.push_back(static_cast<std::uint32_t>(end));
        }
        ++taken;
        m_last_oid = oid;
    }
    done = taken < count;
    if (done)
        return {};
    // Where the next piece goes on: after this row, in the table's order.
    auto key = db.prepare("SELECT sort_key FROM pim_contacts WHERE oid = ?");
    if (!key.ok())
        return key.status();
    auto found = key->bind(1, m_last_oid).step();
    if (!found.ok())
        return found.status();
    if (!found.value())
        return store::Status(store::Fault::corrupt, "contact " + std::to_string(m_last_oid) + " has no sort key");
    m_last_key = key->blob(0);
    return key->run();
}

store::Result<bool> still_current(store::Store& db, const ContactRows& rows)
{
    bool same = false;
    store::Status s = db.read([&]() -> store::Status {
        auto mark = db.commit_mark();
        if (mark.ok())
            same = mark.value() == rows.mark();
        return mark.status();
    });
    if (!s.ok())
        return s;
    return same;
}

namespace {

// `text` as the store keeps it: SQLite's own UTF-8 of it, which its comparisons use.
store::Result<std::string> stored_form(store::Store& db, std::u16string_view text)
{
    auto echo = db.prepare("SELECT ?");
    if (!echo.ok())
        return echo.status();
    auto row = echo->bind(1, text).step();
    if (!row.ok())
        return row.status();
    std::string stored(echo->text_view(0));
    if (store::Status s = echo->run(); !s.ok())
        return s;
    return stored;
}

} // namespace

store::Result<std::optional<RowFilter>> RowFilter::make(store::Store& db, const Restriction& restriction,
                                                        const ContactRows& rows)
{
    RowFilter filter;
    for (const auto& term : restriction.any_of) {
        std::vector<Test> tests;
        for (const Comparison& c : term) {
            if (!rows.has(c.field))
                return std::optional<RowFilter>();
            Test test { c.field, c.equal, {}, {} };
            if (c.field == Field::categories && !c.value.empty()) {
                for (const auto& name : split_categories(c.value)) {
                    auto stored = stored_form(db, name);
                    if (!stored.ok())
                        return stored.status();
                    test.names.push_back(std::move(stored.value()));
                }
            } else {
                auto stored = stored_form(db, c.value);
                if (!stored.ok())
                    return stored.status();
                test.value = std::move(stored.value());
            }
            tests.push_back(std::move(test));
        }
        filter.m_any_of.push_back(std::move(tests));
    }
    return std::optional<RowFilter>(std::move(filter));
}

namespace {

// Whether the category list `list` ("A, B") names `name` whole: SQL's
// instr(', ' || list || ', ', ', ' || name || ', ') > 0, without making either text.
bool names_whole(std::string_view list, std::string_view name)
{
    for (size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || (at >= 2 && list.substr(at - 2, 2) == ", ")) &&
            (end == list.size() || list.substr(end, 2) == ", "))
            return true;
    }
    return false;
}

} // namespace

bool RowFilter::passes(const ContactRows& rows, size_t row) const
{
    auto passes_test = [&](const Test& t) {
        const std::string_view text = rows.text(row, t.field);
        if (t.names.empty())
            return (text == t.value) == t.equal;
        const bool all = std::all_of(t.names.begin(), t.names.end(),
                                     [&](const std::string& name) { return names_whole(text, name); });
        return all == t.equal;
    };
    return std::any_of(m_any_of.begin(), m_any_of.end(), [&](const std::vector<Test>& term) {
        return std::all_of(term.begin(), term.end(), passes_test);
    });
}

store::Result<ContactRows> list_rows(store::Store& db, const std::vector<Restriction>& where,
                                     const ListedFields& fields)
{
    RowsReader reader(where, RowColumns { fields, {} });
    auto done = reader.read_more(db, std::numeric_limits<size_t>::max());
    if (!done.ok())
        return done.status();
    return reader.take();
}

} // namespace vq::pim
