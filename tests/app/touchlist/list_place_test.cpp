// Keeping the user's place across a reload: the selected record at its height in the view, the
// check marks of the records still there, and a fresh start when the selected record is gone.
#include "list_fixture.h"

#include "touchlist/ListPlace.h"

#include <vector>

namespace vq::test {
namespace {

// A 480 × 396 view (six rows) of rows whose records are `ids` (in `id`, and 1000 more in auxId).
struct Rows {
    TestStyle style;
    TouchList list { style.style };
    void fill(const std::vector<int>& ids)
    {
        list.Clear();
        list.SetBounds(RECT { 0, 0, 480, 396 }, 0);
        for (int id : ids) {
            TOUCH_ITEM row = make_row(u"row");
            row.id = id;
            row.auxId = 1000 + id;
            list.AddItem(row);
        }
    }
    std::vector<int> checked() const
    {
        std::vector<int> ids;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.IsChecked(i))
                ids.push_back(list.GetId(i));
        return ids;
    }
};

std::vector<int> range(int from, int to)
{
    std::vector<int> ids;
    for (int i = from; i < to; ++i)
        ids.push_back(i);
    return ids;
}

TEST(ListPlace, TheSelectedRecordStaysAtItsHeightAndTheMarksOfThoseLeftStay)
{
    for (RowKey key : { RowKey::Id, RowKey::AuxId }) {
        Rows r;
        r.fill(range(0, 100));
        r.list.SetSelection(41);
        r.list.Scroll(r.list.RowTop(40) + 10, true); // row 41 is 56 pixels below the view's top
        r.list.SetChecked(3, 1);
        r.list.SetChecked(50, 1);
        r.list.SetChecked(60, 1);
        const ListPlace place = ListPlace::Of(r.list, key);
        // The reload: two records before 41 are new, 50 is gone.
        std::vector<int> ids = { 200, 201 };
        for (int id : range(0, 100))
            if (id != 50)
                ids.push_back(id);
        r.fill(ids);
        place.RestoreIn(r.list);
        EXPECT_EQ(r.list.GetId(r.list.GetSelectedIndex()), 41);
        EXPECT_EQ(r.list.GetSelectedIndex(), 43);
        EXPECT_EQ(r.list.RowTop(43) - r.list.GetScrollOffset(), 56);
        EXPECT_EQ(r.checked(), (std::vector<int> { 3, 60 }));
    }
}

TEST(ListPlace, AReloadWithoutTheSelectedRecordStartsAtTheTop)
{
    Rows r;
    r.fill(range(0, 20));
    r.list.SetSelection(12);
    r.list.Scroll(r.list.RowTop(10), true);
    const ListPlace place = ListPlace::Of(r.list, RowKey::Id);
    std::vector<int> ids = range(0, 20);
    ids.erase(ids.begin() + 12);
    r.fill(ids);
    place.RestoreIn(r.list);
    EXPECT_EQ(r.list.GetSelectedIndex(), 0);
    EXPECT_EQ(r.list.GetScrollOffset(), 0);
}

TEST(ListPlace, NearTheEndTheViewKeepsToTheContent)
{
    Rows r;
    r.fill(range(0, 20));
    r.list.SetSelection(19);
    r.list.Scroll(100000, true); // the last row at the bottom of the view
    const ListPlace place = ListPlace::Of(r.list, RowKey::Id);
    r.fill(range(5, 20)); // five rows fewer above it
    place.RestoreIn(r.list);
    EXPECT_EQ(r.list.GetId(r.list.GetSelectedIndex()), 19);
    EXPECT_EQ(r.list.GetScrollOffset(), r.list.GetContentHeight() - r.list.GetViewHeight());
}

TEST(ListPlace, AViewAtTheTopStaysThereWhileTheSelectedRowIsInIt)
{
    Rows r;
    r.fill(range(0, 20));
    r.list.SetSelection(1);
    const ListPlace place = ListPlace::Of(r.list, RowKey::Id);
    r.fill({ 100, 0, 1, 2, 3 }); // a new row at the top: seen, and row 1's record still selected
    place.RestoreIn(r.list);
    EXPECT_EQ(r.list.GetSelectedIndex(), 2);
    EXPECT_EQ(r.list.GetScrollOffset(), 0);
    std::vector<int> many = range(100, 110); // so many new rows that the selected one would leave the view
    many.push_back(1);
    r.fill(range(0, 20));
    r.list.SetSelection(1);
    const ListPlace again = ListPlace::Of(r.list, RowKey::Id);
    many.insert(many.end(), { 2, 3, 4, 5, 6, 7 });
    r.fill(many);
    again.RestoreIn(r.list);
    EXPECT_EQ(r.list.GetSelectedIndex(), 10);
    EXPECT_EQ(r.list.RowTop(10) - r.list.GetScrollOffset(), 66);
}

TEST(ListPlace, AListThatKeepsNoPlaceStartsAtTheTop)
{
    Rows r;
    r.fill(range(0, 20));
    r.list.SetSelection(12);
    r.list.SetChecked(4, 1);
    const ListPlace place = ListPlace::Of(r.list, RowKey::None);
    r.fill(range(0, 20));
    place.RestoreIn(r.list);
    EXPECT_EQ(r.list.GetSelectedIndex(), 0);
    EXPECT_TRUE(r.checked().empty());
}

} // namespace
} // namespace vq::test
