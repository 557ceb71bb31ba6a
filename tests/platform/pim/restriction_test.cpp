// Restrictions: which contacts each text selects, and the texts that are refused.
#include "pim_fixture.h"

#include "pim/restriction.h"

using namespace vq::test;

namespace {

class Restrict : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        save({ .first = u"Anna", .last = u"Berg", .categories = u"Favorites" });
        save({ .first = u"Bo", .categories = u"Business, Favorites" });
        save({ .company = u"ACME" });
        save({ .company = u"Say \"Hi\"" });
        save({ .first = u"Cy", .categories = u"Business" });
        save({ .first = u"Di", .categories = u"Business Trip, Family" });
    }
};

TEST_F(Restrict, SelectsTheContactsItDescribes)
{
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> names;
    };
    const Case cases[] = {
        { u"[Categories] = \"\"", { u"ACME", u"Say \"Hi\"" } },
        // A contact belongs to each category of its list, and only to those whole names.
        { u"[Categories] = \"Favorites\"", { u"Berg, Anna", u"Bo" } },
        { u"[Categories] = \"Business\"", { u"Bo", u"Cy" } },
        { u"[Categories] = \"Family\"", { u"Di" } },
        { u"[Categories] = \"Busi\"", {} },
        { u"[Categories] = \"Trip, Family\"", {} },
        { u"[Categories] = \"Business,Favorites\"", { u"Bo" } }, // every name of the value
        { u"[Categories] = \" Favorites , Business \"", { u"Bo" } },
        { u"[Categories] <> \"Favorites\"", { u"ACME", u"Cy", u"Di", u"Say \"Hi\"" } },
        { u"[Categories] <> \"\"", { u"Berg, Anna", u"Bo", u"Cy", u"Di" } },
        { u"[Categories] = \"Favorites\" AND [Categories] = \"Business\"", { u"Bo" } },
        { u"[Categories] = \"%\"", {} },
        { u"[FirstName] = \"Anna\" AND [LastName] = \"Berg\"", { u"Berg, Anna" } },
        { u"[FirstName] = \"Anna\" AND [LastName] = \"Lind\"", {} },
        { u"[FirstName] = \"Cy\" OR [CompanyName] = \"ACME\"", { u"ACME", u"Cy" } },
        // AND binds tighter than OR.
        { u"[FirstName] = \"Cy\" OR [FirstName] = \"Bo\" AND [Categories] = \"Family\"", { u"Cy" } },
        { u"  [CompanyName]=\"ACME\"  or  [FirstName]=\"Bo\" ", { u"ACME", u"Bo" } },
        { u"[CompanyName] = \"Say \"\"Hi\"\"\"", { u"Say \"Hi\"" } },
        { u"[FirstName] = \"x' OR 1=1 --\"", {} },
        { u"[FirstName] = \"anna\"", {} }, // values compare exactly
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(c.text), c.names) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST_F(Restrict, RestrictingARestrictedCollectionNarrowsIt)
{
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items, favorites, both;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    ASSERT_EQ(items->Restrict(u"[Categories] <> \"\"", favorites.out()), S_OK);
    ASSERT_EQ(favorites->Restrict(u"[FirstName] <> \"Anna\"", both.out()), S_OK);
    int count = 0;
    ASSERT_EQ(both->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
}

TEST_F(Restrict, TextsOutsideTheGrammarAreRefused)
{
    const char16_t* rejected[] = {
        u"",
        u"   ",
        u"[Nope] = \"x\"",
        u"[firstname] = \"x\"",
        u"[FirstName] = x",
        u"[FirstName] = \"x",
        u"[FirstName] == \"x\"",
        u"[FirstName] \"x\"",
        u"[FirstName = \"x\"",
        u"FirstName = \"x\"",
        u"[FirstName] = \"a\" AND",
        u"[FirstName] = \"a\" XOR [LastName] = \"b\"",
        u"[FirstName] = \"a\"AND[LastName] = \"b\"",
        u"[FirstName] = \"a\"; DROP TABLE pim_contacts",
        u"[Categories] = \"A category name long enough to be cut by the list's buff",
        u"[HomeAddressCity] = \"x\"", // a field the collections do not read
    };
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    for (const char16_t* text : rejected) {
        IPOutlookItemCollection* r = reinterpret_cast<IPOutlookItemCollection*>(1);
        EXPECT_EQ(items->Restrict(text, &r), E_INVALIDARG)
            << std::string(text, text + std::char_traits<char16_t>::length(text));
        EXPECT_EQ(r, nullptr);
        EXPECT_FALSE(vq::pim::parse_restriction(text).has_value());
    }
    IPOutlookItemCollection* r = nullptr;
    EXPECT_EQ(items->Restrict(nullptr, &r), E_INVALIDARG);
    EXPECT_EQ(names().size(), 6u); // nothing was dropped
}

} // namespace
