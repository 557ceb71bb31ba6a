// Items collections, their restriction and their reading in pieces.
#include "pim/items.h"

#include "pim/contact_object.h"

#include <algorithm>
#include <limits>

namespace vq::pim {

namespace {

// A count no collection reaches: load passes it to read_more to finish in one call what ReadSome
// does in pieces.
constexpr size_t k_whole = std::numeric_limits<size_t>::max();

} // namespace

HRESULT ItemCollection::create(std::shared_ptr<Session> session, IPOutlookItemCollection** out)
{
    if (!out)
        return E_POINTER;
    *out = new ItemCollection(std::move(session), {}, RowColumns { collection_fields(), {} }, std::nullopt);
    return S_OK;
}

ItemCollection::ItemCollection(std::shared_ptr<Session> session, std::vector<Restriction> where, RowColumns columns,
                               std::optional<View> source)
    : m_session(std::move(session))
    , m_where(std::move(where))
    , m_columns(std::move(columns))
    , m_source(std::move(source))
{
}

// Goes on with a reader or narrowing that ReadSome left part way instead of starting again.
// get_Count and Item use m_view without a test after it succeeds, so a read of k_whole has to end
// with the view set.
HRESULT ItemCollection::load()
{
    bool done = false;
    return m_view ? S_OK : read_more(k_whole, done);
}

// On success exactly one of m_narrowing and m_reader is set; on failure neither is, so the next
// read_more calls this again.
store::Status ItemCollection::begin()
{
    // A source comes only from Restrict, which has just added a restriction. So m_where.back()
    // exists and is the one condition the source's rows have not yet been tested against.
    if (m_source) {
        auto current = still_current(*m_session->db, *m_source->rows);
        if (!current.ok())
            return current.status();
        if (current.value()) {
            auto filter = RowFilter::make(*m_session->db, m_where.back(), *m_source->rows);
            if (!filter.ok())
                return filter.status();
            // Without a filter the rows cannot answer the restriction, and control falls through
            // to the store, where the whole of m_where applies.
            if (filter.value()) {
                m_narrowing.reset(new Narrowing { *m_source, std::move(*filter.value()), {}, 0 });
                m_narrowing->chosen.reserve(m_source->size());
                return {};
            }
        }
    }
    // A contact asked for a field the rows do not hold reads itself whole.
    m_reader = std::make_unique<RowsReader>(m_where, m_columns);
    return {};
}

HRESULT ItemCollection::read_more(size_t count, bool& done)
{
    done = false;
    if (!m_reader && !m_narrowing)
        if (store::Status s = begin(); !s.ok())
            return hresult_of(s);
    if (m_narrowing) {
        Narrowing& n = *m_narrowing;
        // The rest is compared with count before anything is added, as n.next + k_whole would wrap
        // round. With 120 rows, next at 100 and count 50, the rest of 20 is smaller and end is
        // 120; from 0 end is 50.
        const size_t end = n.source.size() - n.next < count ? n.source.size() : n.next + count;
        // Row numbers of the shared ContactRows are kept, not positions in the source: if the
        // source chose rows 3 and 8, position 1 is stored as 8. The new view can therefore be
        // narrowed again over the same rows, still in order.
        for (; n.next < end; ++n.next)
            if (n.filter.passes(*n.source.rows, n.source.row(n.next)))
                n.chosen.push_back(static_cast<std::uint32_t>(n.source.row(n.next)));
        if (n.next < n.source.size())
            return S_OK;
        // The view is made before the reset, since n refers into m_narrowing.
        m_view = View { n.source.rows, std::make_shared<const std::vector<std::uint32_t>>(std::move(n.chosen)) };
        m_narrowing.reset();
        done = true;
        return S_OK;
    }
    auto read = m_reader->read_more(*m_session->db, count);
    // A failed reader is dropped, so a later call begins a fresh read.
    if (!read.ok()) {
        m_reader.reset();
        return hresult_of(read.status());
    }
    if (!read.value())
        return S_OK;
    auto rows = std::make_shared<const ContactRows>(m_reader->take(m_session->db));
    m_reader.reset();
    // Only a read without restrictions holds every contact, which users of every_contact rely on.
    // It is set before rows is moved into the view.
    if (m_where.empty())
        m_session->every_contact = rows;
    m_view = View { std::move(rows), nullptr };
    done = true;
    return S_OK;
}

HRESULT ItemCollection::ReadSome(int count, BOOL* done)
{
    if (!done)
        return E_POINTER;
    if (count < 1)
        return E_INVALIDARG;
    bool all = m_view.has_value();
    HRESULT hr = all ? S_OK : read_more(size_t(count), all);
    *done = all ? TRUE : FALSE;
    return hr;
}

// The names are gathered in a local RowColumns, so a bad one returns with the earlier columns
// unchanged.
HRESULT ItemCollection::SetColumns(LPCWSTR names)
{
    if (!names)
        return E_INVALIDARG;
    if (m_view || m_reader || m_narrowing)
        return E_FAIL; // what it read stays as it was read
    auto field_of = [](std::u16string_view name) -> std::optional<Field> {
        auto field = field_named(name);
        return field && static_cast<int>(*field) < k_listed_count ? field : std::nullopt;
    };
    // Columns are named for a list, which shows a screen of rows at a time.
    RowColumns columns { .when_asked = true };
    // A comma-separated list, as categories are; "A|B|C" is a group read as its first field set.
    for (const std::u16string& item : split_categories(names)) {
        if (item.find(u'|') == std::u16string::npos) {
            auto field = field_of(item);
            if (!field)
                return E_INVALIDARG;
            columns.fields[static_cast<size_t>(*field)] = true;
            continue;
        }
        // With its bars turned to commas, "A|B" is split by the same function as the outer list.
        std::u16string members = item;
        std::replace(members.begin(), members.end(), u'|', u',');
        std::vector<Field> group;
        for (const std::u16string& name : split_categories(members)) {
            auto field = field_of(name);
            if (!field)
                return E_INVALIDARG;
            group.push_back(*field);
        }
        if (!columns.first_set.empty() && columns.first_set != group)
            return E_INVALIDARG; // one such group
        columns.first_set = std::move(group);
    }
    m_columns = std::move(columns);
    return S_OK;
}

HRESULT ItemCollection::get_Count(int* count)
{
    if (!count)
        return E_POINTER;
    if (HRESULT hr = load(); FAILED(hr))
        return hr;
    *count = static_cast<int>(m_view->size());
    return S_OK;
}

// Index counts from 1: Item(1) gives the view's row 0, and an empty collection refuses every
// index.
HRESULT ItemCollection::Item(int index, IContact** contact)
{
    if (!contact)
        return E_POINTER;
    *contact = nullptr;
    if (HRESULT hr = load(); FAILED(hr))
        return hr;
    if (index < 1 || index > static_cast<int>(m_view->size()))
        return E_INVALIDARG;
    *contact = new ContactObject(m_session, m_view->rows, m_view->row(size_t(index - 1)));
    return S_OK;
}

HRESULT ItemCollection::Restrict(LPCWSTR restriction, IPOutlookItemCollection** restricted)
{
    if (!restricted)
        return E_POINTER;
    *restricted = nullptr;
    if (!restriction)
        return E_INVALIDARG;
    auto parsed = parse_restriction(restriction);
    if (!parsed)
        return E_INVALIDARG;
    // The conditions add up: the new collection has all of this one's and the parsed one last,
    // where begin expects it. If this collection has not finished reading, m_view is null and the
    // new one reads the store itself.
    std::vector<Restriction> where = m_where;
    where.push_back(std::move(*parsed));
    *restricted = new ItemCollection(m_session, std::move(where), m_columns, m_view);
    return S_OK;
}

} // namespace vq::pim
