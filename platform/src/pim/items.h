// The folder's items: the contacts that pass the collection's restrictions, read in file-as order
// when they are first asked for, or a piece at a time through ReadSome. A collection restricted
// from one that has read its rows narrows those rows in memory while the store is as they were
// read, so a reload reads the store once for every list it fills.
#pragma once

#include "pim/records.h"
#include "pim/session.h"

namespace vq::pim {

class ItemCollection final : public IPOutlookItemCollection, public Counted<ItemCollection> {
public:
    // The folder's collection: every contact.
    static HRESULT create(std::shared_ptr<Session> session, IPOutlookItemCollection** out);

    ULONG AddRef() override { return add_ref(); }
    ULONG Release() override { return release(); }
    HRESULT get_Count(int* count) override;
    HRESULT Item(int index, IContact** contact) override;
    HRESULT Restrict(LPCWSTR restriction, IPOutlookItemCollection** restricted) override;
    HRESULT ReadSome(int count, BOOL* done) override;
    HRESULT SetColumns(LPCWSTR names) override;

private:
    // Rows read, and which of them the collection holds, in order (null: all of them).
    struct View {
        std::shared_ptr<const ContactRows> rows;
        std::shared_ptr<const std::vector<std::uint32_t>> chosen;
        size_t size() const { return chosen ? chosen->size() : rows->size(); }
        size_t row(size_t index) const { return chosen ? (*chosen)[index] : index; }
    };
    // Narrowing `source`'s rows by the last of `where` in memory, a piece at a time.
    struct Narrowing {
        View source;
        RowFilter filter;
        std::vector<std::uint32_t> chosen;
        size_t next = 0; // the next of the source's rows to test
    };

    ItemCollection(std::shared_ptr<Session> session, std::vector<Restriction> where, RowColumns columns,
                   std::optional<View> source);
    HRESULT load();
    // Reads at most `count` more contacts; `done` once all are read.
    HRESULT read_more(size_t count, bool& done);
    // The first piece: narrows the source's rows when they are still current and hold what the
    // restriction compares, else reads from the store.
    store::Status begin();

    std::shared_ptr<Session> m_session;
    std::vector<Restriction> m_where;
    RowColumns m_columns;         // what a read from the store takes
    std::optional<View> m_source; // the rows of the collection restricted, when it had read them
    std::optional<View> m_view;   // null until read
    std::unique_ptr<RowsReader> m_reader;
    std::unique_ptr<Narrowing> m_narrowing;
};

} // namespace vq::pim
