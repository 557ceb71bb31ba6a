// Categories and favourites in the running program: a contact is in each category of its list,
// favourites are added to that list and taken from it, and they stay favourites in every language.
#include "program_fixture.h"
#include "script_steps.h"

#include "support/lines.h"

namespace {

using namespace vq::test;

constexpr char kSettings[] = "HKLM\\Software\\Quenfold\\Velquin\\Settings";

// The categories list's row `k` chosen with the keys (the list opens on its first row).
std::string category(int k) { return header_button(BTN_CATEGORIES) + (k ? keys("Down", k) : "") + keys("Enter"); }

class Categories : public ProgramTest {
protected:
    // The category list `vqdevice contacts show` gives for the contact listed as `name`.
    std::string categories_of(const std::string& name)
    {
        for (const std::string& line : lines_of(tool({ "contacts", "list" }))) {
            if (fields_of(line).at(1) != name)
                continue;
            for (const std::string& field : lines_of(tool({ "contacts", "show", fields_of(line).at(0) })))
                if (fields_of(field).at(0) == "Categories")
                    return fields_of(field).at(1);
            return ""; // an empty field is not shown
        }
        ADD_FAILURE() << name << " is not listed";
        return "?";
    }
};

TEST_F(Categories, AContactIsInEachCategoryOfItsList)
{
    const std::string ann = vcard("Adams", "Ann", "+1 100", "Business"),
                      bea = vcard("Baker", "Bea", "+1 200", "Business,Favorites"),
                      cid = vcard("Clark", "Cid", "+1 300", "Favorites"), dan = vcard("Diaz", "Dan", "+1 400");
    make_device("device", ann + bea + cid + dan);
    // The references carry the one category they show.
    make_device("business", ann + vcard("Baker", "Bea", "+1 200", "Business"));
    make_device("favorites", vcard("Baker", "Bea", "+1 200", "Favorites") + cid);
    // Rows of the categories list: All Contacts, No Categories, Business (favourites are not one).
    auto images = shots(category(2) + "shot @business\n" + tab(TAB_FAVORITES) + "shot @favorites\n");
    EXPECT_EQ(differing(images[0], shots("idle\nshot @ref_business\n", {}, "business")[0], kListArea), 0);
    EXPECT_EQ(differing(images[1], shots(tab(TAB_FAVORITES) + "shot @ref_favorites\n", {}, "favorites")[0], kListArea),
              0);
}

TEST_F(Categories, AddingAFavouriteKeepsTheContactsOtherCategories)
{
    const std::string ann = vcard("Adams", "Ann", "+1 100", "Business"),
                      bea = vcard("Baker", "Bea", "+1 200", "Business,Favorites"),
                      cid = vcard("Clark", "Cid", "+1 300", "Favorites"), dan = vcard("Diaz", "Dan", "+1 400");
    make_device("device", ann + bea + cid + dan);
    make_device("business", ann + vcard("Baker", "Bea", "+1 200", "Business"));
    make_device("all", vcard("Adams", "Ann", "+1 100", "Favorites") + vcard("Baker", "Bea", "+1 200", "Favorites") +
                           cid + vcard("Diaz", "Dan", "+1 400", "Favorites"));
    // Selected → All, Add to Favorites: every contact is a favourite, Ann and Bea still in Business.
    auto images = shots(kRightSoftKey + menu_entry(IDM_CONTACTS_SELECTED) + menu_entry(IDM_CONTACTS_ALL) +
                        kRightSoftKey + menu_entry(IDM_CONTACTS_ADD_FAVORITE) + tab(TAB_FAVORITES) +
                        "shot @favorites\n" + tab(TAB_CONTACTS) + kRightSoftKey + menu_entry(IDM_CONTACTS_SELECTED) +
                        category(2) + "shot @business\n");
    // Bea, selected on the favourites tab before, is still selected.
    EXPECT_EQ(
        differing(images[0], shots(tab(TAB_FAVORITES) + keys("Down") + "shot @ref_all\n", {}, "all")[0], kListArea), 0);
    EXPECT_EQ(differing(images[1], shots("idle\nshot @ref_business\n", {}, "business")[0], kListArea), 0);
    EXPECT_EQ(categories_of("Adams, Ann"), "Business, Favorites");
    EXPECT_EQ(categories_of("Baker, Bea"), "Business, Favorites");
    EXPECT_EQ(categories_of("Diaz, Dan"), "Favorites");
}

TEST_F(Categories, EveryDemoContactBecomesAFavourite)
{
    tool({ "init", "--demo" });
    // Selected → All, Add to Favorites, Cancel Selection: the favourites tab lists what the
    // contacts tab lists, all sixty (their scroll thumbs alike), though many had categories. The
    // favourites keep the first favourite of before selected, Banerjee, the contacts' fourth row.
    auto images = shots(kRightSoftKey + menu_entry(IDM_CONTACTS_SELECTED) + menu_entry(IDM_CONTACTS_ALL) +
                        kRightSoftKey + menu_entry(IDM_CONTACTS_ADD_FAVORITE) + kRightSoftKey +
                        menu_entry(IDM_CONTACTS_SELECTED) + keys("Down", 3) + "shot @contacts\n" + tab(TAB_FAVORITES) +
                        "shot @favorites\n");
    EXPECT_EQ(differing(images[0], images[1], kMainList), 0); // the rows and the thumb
}

TEST_F(Categories, AFavouriteStaysOneInEveryLanguage)
{
    const std::string ann = vcard("Adams", "Ann", "+1 100", "Favorites"),
                      bea = vcard("Baker", "Bea", "+1 200", "Favoriten"),
                      cid = vcard("Clark", "Cid", "+1 300", "Favoris"), dan = vcard("Diaz", "Dan", "+1 400");
    make_device("device", ann + bea + cid + dan);
    // The references' favourites carry the language's own name.
    make_device("german", vcard("Adams", "Ann", "+1 100", "Favoriten") + bea);
    make_device("french", vcard("Adams", "Ann", "+1 100", "Favoris") + cid + vcard("Diaz", "Dan", "+1 400", "Favoris"));
    tool({ "reg", "set", kSettings, "CurrentLanguage", "Deutsch" });
    tool({ "reg", "set", kSettings, "CurrentLanguage", "Deutsch" }, "german");
    tool({ "reg", "set", kSettings, "CurrentLanguage", "Francais" }, "french");
    // In German: the English name's and the German name's favourites; Dan (the fourth contact)
    // becomes one, under the name every language knows.
    auto german = shots(tab(TAB_FAVORITES) + "shot @german\n" + tab(TAB_CONTACTS) + keys("Down", 3) + kRightSoftKey +
                        menu_entry(IDM_CONTACTS_ADD_FAVORITE))[0];
    EXPECT_EQ(differing(german, shots(tab(TAB_FAVORITES) + "shot @ref_german\n", {}, "german")[0], kListArea), 0);
    EXPECT_EQ(categories_of("Diaz, Dan"), "Favorites");
    // The language switched to French: Ann and Dan by the English name, Cid by the French one.
    tool({ "reg", "set", kSettings, "CurrentLanguage", "Francais" });
    auto french = shots(tab(TAB_FAVORITES) + "shot @french\n")[0];
    EXPECT_EQ(differing(french, shots(tab(TAB_FAVORITES) + "shot @ref_french\n", {}, "french")[0], kListArea), 0);
    // Removing Cid (the second favourite) takes the French name from the list.
    shots(tab(TAB_FAVORITES) + keys("Down") + kRightSoftKey + menu_entry(IDM_FAVORITES_REMOVE) + kYes + "sleep 500\n");
    EXPECT_EQ(categories_of("Clark, Cid"), "");
    EXPECT_EQ(categories_of("Adams, Ann"), "Favorites");
}

} // namespace
