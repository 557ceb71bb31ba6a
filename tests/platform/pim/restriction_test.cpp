// Restrictions: which contacts each text selects, and the texts that are refused.
#include "pim_fixture.h"

#include "base/utf.h"
#include "pim/contact_rows.h"
#include "pim/records.h"

using namespace vq::test;

namespace {

// The file-as names of every contact's row that the restriction, tested on rows already read,
// passes: what a collection restricted from a collection that has read its rows holds.
std::vector<std::u16string> names_narrowed_in_memory(const char16_t* text)
{
    std::vector<std::u16string> out;
    auto restriction = vq::pim::parse_restriction(text);
    auto db = vq::pim::open_pim();
    auto rows = db.ok() ? vq::pim::list_rows(*db.value(), {}, vq::pim::collection_fields()) : db.status();
    EXPECT_TRUE(restriction && rows.ok());
    if (!restriction || !rows.ok())
        return out;
    auto filter = vq::pim::RowFilter::make(*db.value(), *restriction, rows.value());
    EXPECT_TRUE(filter.ok() && filter.value());
    if (!filter.ok() || !filter.value())
        return out;
    for (size_t row = 0; row < rows.value().size(); ++row)
        if (filter.value()->passes(rows.value(), row))
            out.push_back(vq::base::utf8_to_utf16(rows.value().text(row, vq::pim::Field::file_as)));
    return out;
}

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
        save({ .first = u"Ed", .categories = u"Büro, 😀" });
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
        { u"[Categories] <> \"Favorites\"", { u"ACME", u"Cy", u"Di", u"Ed", u"Say \"Hi\"" } },
        { u"[Categories] <> \"\"", { u"Berg, Anna", u"Bo", u"Cy", u"Di", u"Ed" } },
        { u"[Categories] = \"😀, Büro\"", { u"Ed" } },
        { u"[Categories] = \"Bü\"", {} },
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
    for (const auto& c : cases) {
        const std::string shown = vq::base::utf16_to_utf8(c.text);
        EXPECT_EQ(names(c.text), c.names) << shown;
        EXPECT_EQ(names_narrowed_in_memory(c.text), c.names) << shown;
    }
}

// Whether or not each collection has read its rows before it is restricted (the rows read are
// narrowed in memory, the others read the store).
TEST_F(Restrict, RestrictingARestrictedCollectionNarrowsIt)
{
    for (bool readFirst : { false, true }) {
        Ref<IFolder> folder;
        Ref<IPOutlookItemCollection> items, listed, both;
        ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
        ASSERT_EQ(folder->get_Items(items.out()), S_OK);
        int count = 0;
        if (readFirst) {
            ASSERT_EQ(items->get_Count(&count), S_OK);
        }
        ASSERT_EQ(items->Restrict(u"[Categories] <> \"\"", listed.out()), S_OK);
        if (readFirst) {
            ASSERT_EQ(listed->get_Count(&count), S_OK);
        }
        ASSERT_EQ(listed->Restrict(u"[FirstName] <> \"Anna\"", both.out()), S_OK);
        ASSERT_EQ(both->get_Count(&count), S_OK);
        EXPECT_EQ(count, 4) << readFirst;
        Ref<IContact> last;
        ASSERT_EQ(both->Item(4, last.out()), S_OK);
        BSTR name = nullptr;
        ASSERT_EQ(last->get_FirstName(&name), S_OK);
        EXPECT_EQ(take(name), u"Ed") << readFirst;
    }
}

// A collection restricted from one whose rows the store no longer matches reads the store.
TEST_F(Restrict, ACollectionRestrictedAfterAChangeSeesTheChange)
{
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items, favorites;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    int count = 0;
    ASSERT_EQ(items->get_Count(&count), S_OK);
    save({ .first = u"Fay", .categories = u"Favorites" });
    ASSERT_EQ(items->Restrict(u"[Categories] = \"Favorites\"", favorites.out()), S_OK);
    ASSERT_EQ(favorites->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3);
}

TEST_F(Restrict, ReadingInPiecesGivesTheWholeCollection)
{
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items, business;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    BOOL done = TRUE;
    EXPECT_EQ(items->ReadSome(0, &done), E_INVALIDARG);
    EXPECT_EQ(items->ReadSome(1, nullptr), E_POINTER);
    for (IPOutlookItemCollection* collection : { items.p, static_cast<IPOutlookItemCollection*>(nullptr) }) {
        if (!collection) { // narrowed from the rows read, in pieces too
            ASSERT_EQ(items->Restrict(u"[Categories] = \"Business\"", business.out()), S_OK);
            collection = business.p;
        }
        int pieces = 0;
        do {
            ASSERT_EQ(collection->ReadSome(2, &done), S_OK);
            ++pieces;
        } while (!done && pieces < 10);
        EXPECT_TRUE(done);
        EXPECT_GT(pieces, 1);
    }
    auto names_of = [](IPOutlookItemCollection* collection) {
        std::vector<std::u16string> out;
        int count = 0;
        EXPECT_EQ(collection->get_Count(&count), S_OK);
        for (int i = 1; i <= count; ++i) {
            Ref<IContact> c;
            BSTR name = nullptr;
            EXPECT_EQ(collection->Item(i, c.out()), S_OK);
            EXPECT_EQ(c->get_FileAs(&name), S_OK);
            out.push_back(take(name));
        }
        return out;
    };
    EXPECT_EQ(names_of(items.p), names());
    EXPECT_EQ(names_of(business.p), (std::vector<std::u16string> { u"Bo", u"Cy" }));
}

TEST_F(Restrict, AReadTakesTheColumnsItIsGivenAndItsContactsReadTheRestWhole)
{
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items, favorites;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    {
        Ref<IContact> zed;
        Ref<IItem> item;
        ASSERT_EQ(app->CreateItem(olContactItem, zed.out()), S_OK);
        ASSERT_EQ(zed->put_FirstName(u"Zed"), S_OK);
        ASSERT_EQ(zed->put_MobileTelephoneNumber(u"0170"), S_OK);
        ASSERT_EQ(zed->put_HomeTelephoneNumber(u"030"), S_OK);
        ASSERT_EQ(zed->QueryInterface(item.out()), S_OK);
        ASSERT_EQ(item->Save(), S_OK);
    }
    const char16_t* refused[] = {
        u"FileAs, Nonsense",
        u"HomeAddressCity", // no collection lists it
        u"MobileTelephoneNumber|Nonsense",
        u"MobileTelephoneNumber|HomeTelephoneNumber, FileAs|LastName", // one group only
        nullptr,
    };
    for (const char16_t* columns : refused)
        EXPECT_EQ(items->SetColumns(columns), E_INVALIDARG);
    ASSERT_EQ(items->SetColumns(u" FileAs,Categories , MobileTelephoneNumber | HomeTelephoneNumber,"), S_OK);
    int count = 0;
    ASSERT_EQ(items->get_Count(&count), S_OK);
    ASSERT_EQ(count, 8);
    EXPECT_EQ(items->SetColumns(u"FileAs"), E_FAIL);

    // Of a group, the first set is read; a later one reads the contact whole.
    Ref<IContact> zed;
    ASSERT_EQ(items->Item(8, zed.out()), S_OK);
    BSTR number = nullptr;
    ASSERT_EQ(zed->get_MobileTelephoneNumber(&number), S_OK);
    EXPECT_EQ(take(number), u"0170");
    ASSERT_EQ(zed->get_HomeTelephoneNumber(&number), S_OK);
    EXPECT_EQ(take(number), u"030");

    // Changed after the read: the columns read keep the read's values, the other properties are
    // the contact's own as the store has it now.
    Ref<IContact> anna;
    ASSERT_EQ(items->Item(2, anna.out()), S_OK);
    long oid = 0;
    ASSERT_EQ(anna->get_Oid(&oid), S_OK);
    {
        Ref<IContact> changed;
        Ref<IItem> item;
        ASSERT_EQ(app->GetItemFromOid(CEOID(oid), changed.out()), S_OK);
        ASSERT_EQ(changed->put_FirstName(u"Anne"), S_OK);
        ASSERT_EQ(changed->QueryInterface(item.out()), S_OK);
        ASSERT_EQ(item->Save(), S_OK);
    }
    BSTR text = nullptr;
    ASSERT_EQ(anna->get_FileAs(&text), S_OK);
    EXPECT_EQ(take(text), u"Berg, Anna");
    ASSERT_EQ(anna->get_FirstName(&text), S_OK);
    EXPECT_EQ(take(text), u"Anne");

    // A collection restricted from it selects as any other.
    ASSERT_EQ(items->Restrict(u"[Categories] = \"Favorites\"", favorites.out()), S_OK);
    ASSERT_EQ(favorites->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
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
    EXPECT_EQ(names().size(), 7u); // nothing was dropped
}

} // namespace
