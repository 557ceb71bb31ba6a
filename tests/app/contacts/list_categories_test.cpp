// The categories list on a real store: the fixed rows, the folder's categories without the
// favourites one, their restrictions, and moving the check mark.
#include "contact_store_fixture.h"

#include "common/Messages.h"
#include "contacts/ListCategoriesCtrl.h"
#include "contacts/ListContactsCtrl.h"

#include <fstream>

namespace {

// Checks the rows that the categories control builds from the contacts in the store. A test adds
// its contacts, and loads a language if it needs one, before calling `open`, because the reload
// sent there is what reads them. Rows are then read through the static functions of
// `ListCategories`, while commands go to `hwnd`. Two tests pass a row's restriction on to a
// contacts list, to see that the text works as a filter there or is turned down.
class CategoriesList : public ContactStoreTest {
protected:
    void open()
    {
        EXPECT_NE(ListCategories::Register(&skin, &settings, &language, nullptr), 0);
        hwnd = ListCategories::Create(parent, SW_SHOW, 0, 0, 480, 396);
        ASSERT_NE(hwnd, nullptr);
        SendMessageW(hwnd, WM_COMMAND, CMD_RELOAD, 0);
    }
    std::vector<std::u16string> texts()
    {
        std::vector<std::u16string> out;
        for (int i = 0; i < ListCategories::GetCount(); ++i)
            out.push_back(ListCategories::GetItem(i).text);
        return out;
    }
    // Gives the row indexes in ascending order, so one comparison shows both how many marks there
    // are and where.
    std::vector<int> checked()
    {
        std::vector<int> out;
        for (int i = 0; i < ListCategories::GetCount(); ++i)
            if (ListCategories::GetItem(i).checked)
                out.push_back(i);
        return out;
    }
    HWND hwnd = nullptr;
};

TEST_F(CategoriesList, ListsTheFixedRowsThenTheCategoriesButFavourites)
{
    add({ .fileAs = u"Anna", .categories = u"Business, Favorites" });
    add({ .fileAs = u"Bert", .categories = u"Personal" });
    open();
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"All Contacts", u"No Categories", u"Business", u"Personal" }));
    // The empty restriction of the first row lets every contact through; the second asks for an
    // empty category field, and the others quote the category's name.
    const char16_t* restrictions[] = { u"", u"[Categories] = \"\"", u"[Categories] = \"Business\"",
                                       u"[Categories] = \"Personal\"" };
    for (int i = 0; i < 4; ++i) {
        TOUCH_ITEM row = ListCategories::GetItem(i);
        // The id is the row's index, not an id from the store.
        EXPECT_EQ(row.id, i);
        EXPECT_EQ(std::u16string(row.subText), restrictions[i]);
        EXPECT_EQ(row.layout, LAYOUT_SINGLE);
        EXPECT_EQ(row.imagePosition, i < 2 ? 1 : 0);
    }
    // After a reload the first row is selected, yet no row has a check mark until CMD_SET_CATEGORY
    // sets one.
    EXPECT_EQ(ListCategories::GetSelectedItem().id, 0);
    EXPECT_TRUE(checked().empty());
}

TEST_F(CategoriesList, FavouritesNameIsComparedCaseSensitively)
{
    add({ .fileAs = u"Anna", .categories = u"favorites" });
    open();
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"All Contacts", u"No Categories", u"favorites" }));
}

TEST_F(CategoriesList, EveryFavouritesNameOfTheLanguageIsLeftOut)
{
    // Favorites is left out under a German file too, and Favoriten because the file names it.
    // Favoris is neither, so it stays as an ordinary category.
    add({ .fileAs = u"Anna", .categories = u"Favorites, Favoriten, Favoris" });
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // `Load` reads it.
    std::ofstream(m_dir.file("Deutsch.vql")) << "lng_favoritescategory_name=Favoriten\r\n";
    CopyText(settings.languageFilePath, u"\\Deutsch.vql");
    ASSERT_TRUE(language.Load(settings));
    open();
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"All Contacts", u"No Categories", u"Favoris" }));
}

TEST_F(CategoriesList, WithoutCategoriesOnlyTheFixedRowsRemain)
{
    add({ .fileAs = u"Anna" });
    open();
    EXPECT_EQ(texts(), (std::vector<std::u16string> { u"All Contacts", u"No Categories" }));
}

TEST_F(CategoriesList, SetCategoryMovesTheOnlyCheckMarkAndIgnoresRowsOutOfRange)
{
    add({ .fileAs = u"Anna", .categories = u"A, B, C" });
    open();
    ASSERT_EQ(ListCategories::GetCount(), 5);
    struct Step {
        LPARAM index;
        std::vector<int> checked;
    };
    // Each step starts from the marks the one before left. Rows run from 0 to 4, so 5 is the first
    // index past the end; 7, 5 and -1 all leave the mark on row 4.
    const Step steps[] = { { 2, { 2 } }, { 4, { 4 } }, { 7, { 4 } }, { 5, { 4 } }, { -1, { 4 } }, { 0, { 0 } } };
    for (const Step& s : steps) {
        SendMessageW(hwnd, WM_COMMAND, CMD_SET_CATEGORY, s.index);
        EXPECT_EQ(checked(), s.checked) << "index " << s.index;
    }
}

TEST_F(CategoriesList, TapNotifiesTheRowIndex)
{
    add({ .fileAs = u"Anna", .categories = u"Business" });
    open();
    // Rows are 66 pixels high, so y is 100 + 132 + 30 = 262, which is 30 pixels into the row with
    // index 2.
    tap(200, 100 + 2 * 66 + 30); // the third row; the list sits at the parent's top, y 100
    pump();
    EXPECT_EQ(notes, (std::vector<Note> { { MAKEWPARAM(ID_LIST_CATEGORIES, NC_ITEM_ACTIVATED), 2 } }));
}

TEST_F(CategoriesList, CutRestrictionOfALongCategoryLeavesTheContactsListAsItWas)
{
    const std::u16string longName(60, u'x');
    add({ .fileAs = u"Anna", .categories = longName });
    add({ .fileAs = u"Bert" });
    open();
    ASSERT_EQ(ListCategories::GetCount(), 3);
    std::u16string restriction = ListCategories::GetItem(2).subText;
    // The text before the name takes 16 units, so 47 of the 60 letters fit into 63 and the closing
    // quote is lost.
    EXPECT_EQ(restriction.size(), 63u);
    EXPECT_EQ(restriction, (u"[Categories] = \"" + longName).substr(0, 63));

    ASSERT_NE(ListContacts::Register(&skin, &settings, &language, nullptr), 0);
    HWND contacts = ListContacts::Create(parent, SW_SHOW, 0, 0, 480, 396);
    SendMessageW(contacts, WM_COMMAND, CMD_RELOAD, 0);
    ASSERT_EQ(ListContacts::GetCount(), 2);
    SendMessageW(contacts, WM_COMMAND, CMD_RELOAD, reinterpret_cast<LPARAM>(restriction.c_str()));
    // A filter that worked would leave Anna alone. Two rows show that the unclosed one was turned
    // down and the earlier rows kept.
    EXPECT_EQ(ListContacts::GetCount(), 2);
}

TEST_F(CategoriesList, AQuoteInACategoryNameStaysInsideTheRestriction)
{
    add({ .fileAs = u"Anna", .categories = u"Say \"hi\"" });
    add({ .fileAs = u"Bert", .categories = u"Other" });
    open();
    ASSERT_EQ(ListCategories::GetCount(), 4);
    // Other comes before this category although it was added later, which puts the quoted name in
    // row 3.
    std::u16string restriction = ListCategories::GetItem(3).subText;
    ASSERT_EQ(std::u16string(ListCategories::GetItem(3).text), u"Say \"hi\"");
    // Each quote within the name is doubled, and the last of the three at the end closes the
    // string.
    EXPECT_EQ(restriction, u"[Categories] = \"Say \"\"hi\"\"\"");

    ASSERT_NE(ListContacts::Register(&skin, &settings, &language, nullptr), 0);
    HWND contacts = ListContacts::Create(parent, SW_SHOW, 0, 0, 480, 396);
    // The lParam carries a pointer to the text. `SendMessageW` returns only after the command is
    // handled, so the local string lives long enough.
    SendMessageW(contacts, WM_COMMAND, CMD_RELOAD, reinterpret_cast<LPARAM>(restriction.c_str()));
    ASSERT_EQ(ListContacts::GetCount(), 1);
    EXPECT_EQ(std::u16string(ListContacts::GetItem(0).text), u"Anna");
}

} // namespace
