// The favourites list on a real store: who is listed under the language's favourites name, the
// file-as first line, and its own picture setting.
#include "contact_store_fixture.h"

#include "common/Messages.h"
#include "contacts/ListContactsCtrl.h"
#include "contacts/ListFavoritesCtrl.h"

#include <algorithm>
#include <fstream>

namespace {

// Checks which contacts the favourites control lists and how its rows look. `open` creates the
// window and fills it at once, so contacts and settings have to be in place before it; after a
// later change to the language, `reload` reads the store again in the same window. Rows are read
// through the static functions of `ListFavorites`. One test opens a contacts list beside it to
// show that the two follow separate settings.
class FavoritesList : public ContactStoreTest {
protected:
    void open()
    {
        EXPECT_NE(ListFavorites::Register(&skin, &settings, &language, nullptr), 0);
        hwnd = ListFavorites::Create(parent, SW_SHOW, 0, 0, 480, 396);
        ASSERT_NE(hwnd, nullptr);
        reload();
    }
    void reload() { SendMessageW(hwnd, WM_COMMAND, CMD_RELOAD, 0); }
    HWND hwnd = nullptr;
};

TEST_F(FavoritesList, ListsContactsOfTheFavouritesCategoryByFileAsName)
{
    add({ .first = u"Anna", .fileAs = u"Ahrens, Anna", .mobile = u"0170", .categories = u"Favorites" });
    add({ .fileAs = u"Bert", .categories = u"Business" });
    // A contact without a file-as name is still listed, with an empty first line and its number on
    // the second.
    add({ .home2 = u"040", .categories = u"Favorites" });
    settings.nameFormat = 1; // not used by this list
    open();
    ASSERT_EQ(ListFavorites::GetCount(), 2);
    TOUCH_ITEM first = ListFavorites::GetItem(0), second = ListFavorites::GetItem(1);
    std::u16string texts[] = { first.text, second.text };
    // Sorted because the test does not rely on where the unnamed contact is placed; the empty text
    // then comes first.
    std::sort(std::begin(texts), std::end(texts));
    EXPECT_EQ(texts[0], u"");
    EXPECT_EQ(texts[1], u"Ahrens, Anna");
    TOUCH_ITEM unnamed = first.text[0] ? second : first;
    EXPECT_EQ(std::u16string(unnamed.subText), u"040");
    EXPECT_EQ(unnamed.tag, 1);
}

// The rows' names, in order.
std::vector<std::u16string> favourites()
{
    // Kept in row order, so the comparisons below check the order as well as the names.
    std::vector<std::u16string> names;
    for (int i = 0; i < ListFavorites::GetCount(); ++i)
        names.emplace_back(ListFavorites::GetItem(i).text);
    return names;
}

TEST_F(FavoritesList, TheEnglishNameAndTheLanguagesOwnBothMakeFavourites)
{
    add({ .fileAs = u"Anna", .categories = u"Favorites" });
    add({ .fileAs = u"Bert", .categories = u"Favoriten" });
    add({ .fileAs = u"Cleo", .categories = u"Favoris" });
    add({ .fileAs = u"Dora", .categories = u"Business, Favorites" });
    open();
    // Dora is listed although Favorites is only one of her two categories.
    EXPECT_EQ(favourites(), (std::vector<std::u16string> { u"Anna", u"Dora" }));

    std::ofstream(m_dir.file("Deutsch.vql")) << "lng_favoritescategory_name=Favoriten\r\n";
    CopyText(settings.languageFilePath, u"\\Deutsch.vql");
    ASSERT_TRUE(language.Load(settings));
    // The same window picks up the new name on a reload. Favoriten now counts beside Favorites, so
    // Bert joins, while Favoris still does not.
    reload();
    EXPECT_EQ(favourites(), (std::vector<std::u16string> { u"Anna", u"Bert", u"Dora" }));
}

TEST_F(FavoritesList, PicturesFollowTheirOwnSetting)
{
    add({ .fileAs = u"Anna", .categories = u"Favorites" });
    settings.showContactsImages = 1;
    // Set opposite to the contacts list's setting, so a list that read the wrong one would show
    // the wrong image position.
    settings.showFavoritesImages = 0;
    settings.showFavoritesSingleLine = 1;
    open();
    ASSERT_EQ(ListFavorites::GetCount(), 1);
    EXPECT_EQ(ListFavorites::GetItem(0).imagePosition, 0);
    EXPECT_EQ(ListFavorites::GetItem(0).layout, LAYOUT_SINGLE);

    ASSERT_NE(ListContacts::Register(&skin, &settings, &language, nullptr), 0);
    HWND contacts = ListContacts::Create(parent, SW_SHOW, 0, 0, 480, 396);
    SendMessageW(contacts, WM_COMMAND, CMD_RELOAD, 0);
    ASSERT_EQ(ListContacts::GetCount(), 1);
    // With the same settings object the contacts list has pictures and two lines, so the
    // favourites' choices have not reached it.
    EXPECT_EQ(ListContacts::GetItem(0).imagePosition, 1);
    EXPECT_EQ(ListContacts::GetItem(0).layout, LAYOUT_TWO_LINES_RIGHT);
}

TEST_F(FavoritesList, TapNotifiesWithoutAnIndex)
{
    add({ .fileAs = u"Anna", .categories = u"Favorites" });
    add({ .fileAs = u"Bert", .categories = u"Favorites" });
    open();
    // y is 100 + 66 + 30 = 196, which is 30 pixels into the second row.
    tap(200, 100 + 66 + 30);
    pump();
    // The lParam is 0 although the row tapped has index 1, so a receiver has to ask
    // `GetSelectedItem` which contact was meant.
    EXPECT_EQ(notes, (std::vector<Note> { { MAKEWPARAM(ID_LIST_FAVORITES, NC_ITEM_ACTIVATED), 0 } }));
    EXPECT_EQ(std::u16string(ListFavorites::GetSelectedItem().text), u"Bert");
}

} // namespace
