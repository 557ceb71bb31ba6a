// Rows made when asked for: a list of them answers every question as a list of the same rows kept,
// through check marks, pictures given to rows and letter jumps.
#include "list_fixture.h"

#include <memory>
#include <vector>

namespace vq::test {
namespace {

// Casts a plain number to a bitmap handle without creating any bitmap. Such handles can be stored
// and compared, but nothing here may paint with them or delete them.
HBITMAP handle(std::uintptr_t value) { return reinterpret_cast<HBITMAP>(value); }

// The rows both lists hold: every field set, some with a whole value of their own.
struct Source {
    // An empty `value` stands for a row without a value of its own, whose GetValue falls back to
    // its subText.
    struct Row {
        TOUCH_ITEM item;
        std::u16string value;
    };
    std::vector<Row> rows;

    Source()
    {
        // The names serve the jumps below: "dora" comes before "Dirk", so a jump to d has two
        // candidates and a lower-case one first. One name is empty, and none starts with q.
        const char16_t* names[] = { u"Anna", u"bruno", u"Élodie", u"dora", u"Dirk", u"", u"Zoë", u"Li" };
        int n = 0;
        for (const char16_t* name : names) {
            TOUCH_ITEM row = make_row(name, LAYOUT_TWO_LINES_RIGHT);
            CopyText(row.subText, (u"+49 170 " + std::u16string(1, char16_t(u'0' + n))).c_str());
            CopyText(row.subRightText, u"Mobile");
            CopyText(row.rightText, u"r");
            CopyText(row.path, u"\\note.txt");
            row.id = 100 + n;
            row.auxId = 200 + n;
            // The four handle fields start from different bases, so a maker or list that mixes up
            // two of them gives a visible mismatch. Row 2, for example, has image 0x1002 and mask
            // 0x2002.
            row.image = handle(0x1000 + n);
            row.imageMask = handle(0x2000 + n);
            row.selectedImage = handle(0x3000 + n);
            row.selectedImageMask = handle(0x4000 + n);
            row.userFlag = n;
            row.imagePosition = 1;
            row.imageKind = 1;
            row.tag = n % 2;
            row.imageFrame = 1;
            // Rows 0, 3 and 6 get a value that differs from their subText; the other five stay
            // empty and test the fallback.
            rows.push_back(
                { row, n % 3 == 0 ? u"+49 170 whole number " + std::u16string(1, char16_t(u'0' + n)) : u"" });
            ++n;
        }
    }
};

// Builds rows from a Source on request and keeps no copy, only a reference. The Source must
// therefore outlive each list that holds this maker.
class SourceMaker final : public TouchRowMaker {
public:
    explicit SourceMaker(const Source& source)
        : m_source(source)
    {
    }
    int Count() const override { return static_cast<int>(m_source.rows.size()); }
    // The index is used unchecked, so the caller must keep it within 0 to Count() - 1. A null
    // `value` means that only the record is wanted.
    void Make(int index, TOUCH_ITEM& item, std::u16string* value) const override
    {
        item = m_source.rows[std::size_t(index)].item;
        if (value)
            *value = m_source.rows[std::size_t(index)].value;
    }
    std::int32_t Id(int index) const override { return m_source.rows[std::size_t(index)].item.id; }
    // The array is passed by reference, so its size of 128 stays part of the type and CopyText can
    // cut to it.
    void Text(int index, WCHAR (&text)[128]) const override
    {
        CopyText(text, m_source.rows[std::size_t(index)].item.text);
    }

private:
    const Source& m_source;
};

// Compares the two lists through their public answers alone. `after` names the last step in each
// failure message.
void expect_same_rows(const TouchList& kept, const TouchList& made, const char* after)
{
    // A failed ASSERT leaves only this helper, not the calling test; it spares the row loop from
    // running over two different counts.
    ASSERT_EQ(made.GetCount(), kept.GetCount()) << after;
    EXPECT_EQ(made.GetCheckedCount(), kept.GetCheckedCount()) << after;
    EXPECT_EQ(made.GetSelectedIndex(), kept.GetSelectedIndex()) << after;
    EXPECT_EQ(made.GetScrollOffset(), kept.GetScrollOffset()) << after;
    // Runs from -1 up to and including the count, so both lists must also agree on what they
    // answer just outside their rows.
    for (int i = -1; i <= kept.GetCount(); ++i) {
        const TOUCH_ITEM k = kept.GetItem(i), m = made.GetItem(i);
        // Wrapped in strings because comparing the bare arrays would compare their addresses.
        EXPECT_EQ(std::u16string(m.text), std::u16string(k.text)) << after << ", row " << i;
        EXPECT_EQ(std::u16string(m.subText), std::u16string(k.subText)) << after << ", row " << i;
        EXPECT_EQ(std::u16string(m.rightText), std::u16string(k.rightText)) << after << ", row " << i;
        EXPECT_EQ(std::u16string(m.subRightText), std::u16string(k.subRightText)) << after << ", row " << i;
        EXPECT_EQ(std::u16string(m.path), std::u16string(k.path)) << after << ", row " << i;
        EXPECT_EQ(m.id, k.id) << after << ", row " << i;
        EXPECT_EQ(m.auxId, k.auxId) << after << ", row " << i;
        EXPECT_EQ(m.image, k.image) << after << ", row " << i;
        EXPECT_EQ(m.imageMask, k.imageMask) << after << ", row " << i;
        EXPECT_EQ(m.selectedImage, k.selectedImage) << after << ", row " << i;
        EXPECT_EQ(m.selectedImageMask, k.selectedImageMask) << after << ", row " << i;
        EXPECT_EQ(m.userFlag, k.userFlag) << after << ", row " << i;
        EXPECT_EQ(m.layout, k.layout) << after << ", row " << i;
        EXPECT_EQ(m.imagePosition, k.imagePosition) << after << ", row " << i;
        EXPECT_EQ(m.imageKind, k.imageKind) << after << ", row " << i;
        EXPECT_EQ(m.tag, k.tag) << after << ", row " << i;
        EXPECT_EQ(m.imageFrame, k.imageFrame) << after << ", row " << i;
        EXPECT_EQ(m.checked, k.checked) << after << ", row " << i;
        EXPECT_EQ(m.enabled, k.enabled) << after << ", row " << i;
        EXPECT_EQ(made.GetValue(i), kept.GetValue(i)) << after << ", row " << i;
        EXPECT_EQ(made.GetId(i), kept.GetId(i)) << after << ", row " << i;
        EXPECT_EQ(made.GetAuxId(i), kept.GetAuxId(i)) << after << ", row " << i;
        EXPECT_EQ(made.IsChecked(i), kept.IsChecked(i)) << after << ", row " << i;
    }
}

TEST(MadeRows, AnswerAsTheSameRowsKept)
{
    // Declared before the lists and so destroyed after them, as the maker refers to it.
    const Source source;
    TestStyle style;
    TouchList kept(style.style), made(style.style);
    // The view shows two of the eight rows, 132 of 528 pixels, so that letter jumps have to scroll
    // and the offsets compared are not simply 0.
    for (TouchList* list : { &kept, &made })
        list->SetBounds(RECT { 0, 0, 480, 2 * 66 }, 0);
    for (const Source::Row& row : source.rows)
        ASSERT_TRUE(kept.AddItem(row.item, row.value));
    made.TakeRows(TouchRows(std::make_shared<SourceMaker>(source)));
    expect_same_rows(kept, made, "taking the rows");

    // A plain function pointer is enough as the lambdas capture nothing; the same step can then be
    // applied to either list.
    struct Step {
        const char* name;
        void (*apply)(TouchList& list);
    };
    // The steps build on each other: neither list is reset between them, so check marks and
    // pictures from one step are still there in the next.
    const Step steps[] = {
        { "a jump to d", [](TouchList& l) { l.JumpToLetter(u"d"); } },
        { "a jump to a letter no row starts with", [](TouchList& l) { l.JumpToLetter(u"q"); } },
        { "a jump to e, which an accented row starts with", [](TouchList& l) { l.JumpToLetter(u"e"); } },
        { "check marks set and toggled",
          [](TouchList& l) {
              // Covers a mark set and then toggled, a value other than 0 and 1, and an index past
              // the last row.
              l.SetChecked(1, 1);
              l.ToggleChecked(4);
              l.ToggleChecked(1);
              l.SetChecked(6, 5);
              l.SetChecked(99, 1);
          } },
        { "pictures given to rows",
          [](TouchList& l) {
              // Row 5 gets two pictures in turn, so the second must replace the first, and -1
              // names no row. The following step hands row 2 its source handle again, 0x1000 + 2.
              l.SetItemImage(2, handle(0x9000));
              l.SetItemImage(5, handle(0x9001));
              l.SetItemImage(5, handle(0x9002));
              l.SetItemImage(-1, handle(0x9003));
          } },
        { "a picture given back", [](TouchList& l) { l.SetItemImage(2, handle(0x1002)); } },
        { "every row checked", [](TouchList& l) { l.SetAllChecked(1); } },
        { "a row unchecked of all checked", [](TouchList& l) { l.ToggleChecked(3); } },
        { "every row unchecked", [](TouchList& l) { l.SetAllChecked(0); } },
    };
    for (const Step& step : steps) {
        step.apply(kept);
        step.apply(made);
        expect_same_rows(kept, made, step.name);
    }

    // Made rows take no rows added one by one.
    EXPECT_FALSE(made.AddItem(source.rows[0].item));
    // The refused row must leave nothing behind: both lists still hold eight rows.
    EXPECT_EQ(made.GetCount(), kept.GetCount());
}

} // namespace
} // namespace vq::test
