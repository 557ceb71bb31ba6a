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
    // A failed open passes its status on into `rows`, so the one check below covers both the open
    // and the read.
    auto rows = db.ok() ? vq::pim::list_rows(*db.value(), {}, vq::pim::collection_fields()) : db.status();
    // The expectation marks the test as failed before the early return. Without it, an empty list
    // returned after an error would pass for a case that expects no contacts.
    EXPECT_TRUE(restriction && rows.ok());
    if (!restriction || !rows.ok())
        return out;
    // Two things are checked: `make` can report an error, and an ok result can still hold a null
    // filter, which must not be dereferenced.
    auto filter = vq::pim::RowFilter::make(*db.value(), *restriction, rows.value());
    EXPECT_TRUE(filter.ok() && filter.value());
    if (!filter.ok() || !filter.value())
        return out;
    // Rows are tested in the order `list_rows` gave them, so the result can be compared element by
    // element with what `names()` returns.
    for (size_t row = 0; row < rows.value().size(); ++row)
        if (filter.value()->passes(rows.value(), row))
            out.push_back(vq::base::utf8_to_utf16(rows.value().text(row, vq::pim::Field::file_as)));
    return out;
}

// Seven contacts, chosen so that a wrong comparison picks a different set. In file-as order they
// are ACME; Berg, Anna; Bo; Cy; Di; Ed; Say "Hi". The two companies have no category and the other
// five have at least one. The tests below rely on these counts and positions, so a contact added
// here changes their expected numbers.
class Restrict : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        save({ .first = u"Anna", .last = u"Berg", .categories = u"Favorites" });
        save({ .first = u"Bo", .categories = u"Business, Favorites" });
        save({ .company = u"ACME" });
        // The quotes in the name have to be doubled inside a restriction's quoted value, which one
        // of the cases does to find this contact.
        save({ .company = u"Say \"Hi\"" });
        save({ .first = u"Cy", .categories = u"Business" });
        // "Business Trip" begins with another contact's whole category, so a prefix or substring
        // match for "Business" would wrongly select Di.
        save({ .first = u"Di", .categories = u"Business Trip, Family" });
        // Characters outside ASCII, one of them a surrogate pair in UTF-16, check that category
        // names survive the conversion between UTF-16 and UTF-8.
        save({ .first = u"Ed", .categories = u"Büro, 😀" });
    }
};

// Each text is evaluated twice, through a collection's Restrict and through a RowFilter over rows
// already read, and both must give the same contacts in the same order.
TEST_F(Restrict, SelectsTheContactsItDescribes)
{
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> names;
    };
    // Expected names stand in file-as order, not in the order of saving. For the precedence case,
    // Cy OR (Bo AND Family) leaves Cy, because Bo is not in Family; grouped the other way, (Cy OR
    // Bo) AND Family would select nobody. The "%" case shows that a value is no wildcard pattern,
    // and the "1=1" case that a quote inside a value does not end it.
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
        // get_Count makes a collection read its rows. Skipping it leaves the next Restrict to
        // start from a collection that has read nothing.
        if (readFirst) {
            ASSERT_EQ(items->get_Count(&count), S_OK);
        }
        ASSERT_EQ(items->Restrict(u"[Categories] <> \"\"", listed.out()), S_OK);
        if (readFirst) {
            ASSERT_EQ(listed->get_Count(&count), S_OK);
        }
        ASSERT_EQ(listed->Restrict(u"[FirstName] <> \"Anna\"", both.out()), S_OK);
        ASSERT_EQ(both->get_Count(&count), S_OK);
        // Five of the seven contacts have a category, and dropping Anna leaves Bo, Cy, Di and Ed.
        // Losing the first restriction would give six, losing the second five. The fourth item is
        // therefore Ed.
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
    // Makes `items` read its rows before Fay is saved. Without this call there would be no
    // outdated rows, and the test would prove nothing.
    ASSERT_EQ(items->get_Count(&count), S_OK);
    save({ .first = u"Fay", .categories = u"Favorites" });
    ASSERT_EQ(items->Restrict(u"[Categories] = \"Favorites\"", favorites.out()), S_OK);
    ASSERT_EQ(favorites->get_Count(&count), S_OK);
    // Anna, Bo and the new Fay. Narrowing the rows read earlier would give two.
    EXPECT_EQ(count, 3);
}

// ReadSome is called until it reports the end, first on the folder's collection and then on one
// restricted from it. Afterwards both must list the same contacts as a read in one go.
TEST_F(Restrict, ReadingInPiecesGivesTheWholeCollection)
{
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items, business;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    BOOL done = TRUE;
    EXPECT_EQ(items->ReadSome(0, &done), E_INVALIDARG);
    EXPECT_EQ(items->ReadSome(1, nullptr), E_POINTER);
    // The null entry stands for the restricted collection, which is made only in the second pass,
    // once the first pass has read all the rows of `items`.
    for (IPOutlookItemCollection* collection : { items.p, static_cast<IPOutlookItemCollection*>(nullptr) }) {
        if (!collection) { // narrowed from the rows read, in pieces too
            ASSERT_EQ(items->Restrict(u"[Categories] = \"Business\"", business.out()), S_OK);
            collection = business.p;
        }
        int pieces = 0;
        // Seven contacts at two a call need several calls. The restricted collection must take
        // more than one as well, although it holds just Bo and Cy. The limit of ten ends the loop
        // if `done` is never set.
        do {
            ASSERT_EQ(collection->ReadSome(2, &done), S_OK);
            ++pieces;
        } while (!done && pieces < 10);
        EXPECT_TRUE(done);
        EXPECT_GT(pieces, 1);
    }
    // Unlike the fixture's `names()`, which gets a new collection on each call, this lists the
    // very collection that was read in pieces.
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

// SetColumns limits what a collection reads for each row. The test covers which column lists are
// accepted, until when they can be set, and where a contact's other properties then come from.
TEST_F(Restrict, AReadTakesTheColumnsItIsGivenAndItsContactsReadTheRestWhole)
{
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items, favorites;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    {
        // Zed has both numbers of the column group used below, so the test can tell which of them
        // the row holds. The name sorts after the seven others, which makes this item 8.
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
    // A refused list must leave the collection usable: the valid SetColumns that follows still has
    // to succeed on the same object.
    for (const char16_t* columns : refused)
        EXPECT_EQ(items->SetColumns(columns), E_INVALIDARG);
    // Spaces around names and separators and a trailing comma are accepted. FirstName is left out
    // on purpose, because the check on Anna further down needs a property the rows do not hold.
    ASSERT_EQ(items->SetColumns(u" FileAs,Categories , MobileTelephoneNumber | HomeTelephoneNumber,"), S_OK);
    int count = 0;
    ASSERT_EQ(items->get_Count(&count), S_OK);
    ASSERT_EQ(count, 8);
    // get_Count has read the rows, so the columns are now fixed. The failure is E_FAIL and not
    // E_INVALIDARG because the text itself is valid and only the moment is wrong.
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
    // Item 2 is "Berg, Anna", after ACME. The object is taken before the change below so that it
    // stands for the row as it was read.
    ASSERT_EQ(items->Item(2, anna.out()), S_OK);
    long oid = 0;
    ASSERT_EQ(anna->get_Oid(&oid), S_OK);
    {
        Ref<IContact> changed;
        Ref<IItem> item;
        // The change goes through a second object for the same oid, so `anna` can learn of it only
        // from the store.
        ASSERT_EQ(app->GetItemFromOid(CEOID(oid), changed.out()), S_OK);
        ASSERT_EQ(changed->put_FirstName(u"Anne"), S_OK);
        ASSERT_EQ(changed->QueryInterface(item.out()), S_OK);
        ASSERT_EQ(item->Save(), S_OK);
    }
    BSTR text = nullptr;
    // FileAs was among the columns and keeps the old name, although the store now derives it from
    // "Anne". FirstName was not, so asking for it fetches the current value. One contact object
    // can thus give texts from two moments.
    ASSERT_EQ(anna->get_FileAs(&text), S_OK);
    EXPECT_EQ(take(text), u"Berg, Anna");
    ASSERT_EQ(anna->get_FirstName(&text), S_OK);
    EXPECT_EQ(take(text), u"Anne");

    // A collection restricted from it selects as any other.
    ASSERT_EQ(items->Restrict(u"[Categories] = \"Favorites\"", favorites.out()), S_OK);
    ASSERT_EQ(favorites->get_Count(&count), S_OK);
    // Anna and Bo. The renaming did not touch Anna's categories, and Zed has none.
    EXPECT_EQ(count, 2);
}

// A list's collection over more contacts than one block of rows it reads as they are asked for:
// contacts named so that file-as order is the order they were made in, every third with a mobile
// number, every fifth with a home number, every seventh a favourite.
class ListColumns : public PimTest {
protected:
    // Must stay at 1000 or below: `number` gives three digits, and from 1000 on the names would
    // repeat and the file-as order would no longer be the order of creation.
    static constexpr int kContacts = 600;
    static constexpr const char16_t* kColumns =
        u"FileAs, FirstName, LastName, CompanyName, MobileTelephoneNumber|HomeTelephoneNumber, Categories";

    void SetUp() override
    {
        // Contact i is stored at oids[i] and, as the names sort in that order, is item i + 1 of a
        // collection read before any change.
        PimTest::SetUp();
        for (int i = 0; i < kContacts; ++i)
            oids.push_back(make(u"First" + number(i), u"Name" + number(i), i));
    }
    // Pads to three digits by adding 1000 and cutting off the first digit: 7 becomes 1007 and then
    // "007". Without the zeros "Name10" would sort before "Name9".
    static std::u16string number(int i)
    {
        std::u16string digits = vq::base::utf8_to_utf16(std::to_string(1000 + i)).substr(1);
        return digits;
    }
    // `i` decides which optional properties are set, independently of the names. Contact 0 gets
    // both numbers and the category, 5 only a home number, 15 both numbers, and 1 none of them.
    // Rows with both, one or no number exercise each outcome of the column group.
    long make(const std::u16string& first, const std::u16string& last, int i)
    {
        Ref<IContact> contact;
        Ref<IItem> item;
        EXPECT_EQ(app->CreateItem(olContactItem, contact.out()), S_OK);
        contact->put_FirstName(first.c_str());
        contact->put_LastName(last.c_str());
        contact->put_CompanyName((u"Firm " + number(i % 10)).c_str());
        if (i % 3 == 0)
            contact->put_MobileTelephoneNumber((u"0170" + number(i)).c_str());
        if (i % 5 == 0)
            contact->put_HomeTelephoneNumber((u"030" + number(i)).c_str());
        if (i % 7 == 0)
            contact->put_Categories(u"Favorites");
        EXPECT_EQ(contact->QueryInterface(item.out()), S_OK);
        EXPECT_EQ(item->Save(), S_OK);
        long oid = 0;
        EXPECT_EQ(contact->get_Oid(&oid), S_OK);
        return oid;
    }
    Ref<IPOutlookItemCollection> collection(const char16_t* columns)
    {
        Ref<IFolder> folder;
        Ref<IPOutlookItemCollection> items;
        EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
        EXPECT_EQ(folder->get_Items(items.out()), S_OK);
        // With null columns SetColumns is not called at all, which gives the collection that the
        // column reads are compared with.
        if (columns) {
            EXPECT_EQ(items->SetColumns(columns), S_OK);
        }
        return items;
    }
    // The texts of item `index`: its oid, names, company, first number set, categories.
    static std::vector<std::u16string> row(IPOutlookItemCollection* items, int index)
    {
        Ref<IContact> c;
        // An item that cannot be had gives an empty vector, so a caller must check the size before
        // it indexes the result.
        if (items->Item(index, c.out()) != S_OK)
            return {};
        long oid = 0;
        c->get_Oid(&oid);
        std::vector<std::u16string> texts { vq::base::utf8_to_utf16(std::to_string(oid)) };
        using Get = HRESULT (IContact::*)(BSTR*);
        // The order here fixes the positions the tests use: 0 is the oid, 1 file-as, 2 first name,
        // 3 last name, 4 company, 5 mobile and 6 categories. A home number, when asked for, comes
        // last, at 7.
        for (Get get :
             { &IContact::get_FileAs, &IContact::get_FirstName, &IContact::get_LastName, &IContact::get_CompanyName,
               &IContact::get_MobileTelephoneNumber, &IContact::get_Categories }) {
            BSTR text = nullptr;
            // "(failed)" keeps a getter that fails from looking like a property that is empty.
            texts.push_back((c.p->*get)(&text) == S_OK ? take(text) : u"(failed)");
        }
        BSTR home = nullptr;
        // Asked only where the mobile is empty: the group's first set one then.
        if (texts[5].empty())
            texts.push_back(c->get_HomeTelephoneNumber(&home) == S_OK ? take(home) : u"(failed)");
        return texts;
    }

    // Only the contacts made in SetUp are kept here. One that a test makes later is not added, so
    // the positions stay those of the original rows.
    std::vector<long> oids;
};

// Compares two collections over the same contacts, one limited to kColumns and one with its
// default fields, item by item; then does the same with a restriction of each.
TEST_F(ListColumns, EveryRowAnswersAsAWholeReadDoesAndSoDoesACollectionRestrictedFromIt)
{
    Ref<IPOutlookItemCollection> listed = collection(kColumns), whole = collection(nullptr);
    int count = 0, wholeCount = 0;
    ASSERT_EQ(listed->get_Count(&count), S_OK);
    ASSERT_EQ(whole->get_Count(&wholeCount), S_OK);
    ASSERT_EQ(count, kContacts);
    ASSERT_EQ(wholeCount, kContacts);
    // Backwards, so that the last block is read first and a block is read in the middle of others.
    for (int i = count; i >= 1; --i)
        ASSERT_EQ(row(listed.p, i), row(whole.p, i)) << i;

    Ref<IPOutlookItemCollection> favourites, wholeFavourites;
    // The collection restricted here is a temporary that has read no rows and is released at the
    // end of the statement, so `favourites` has to work without the caller holding its source.
    // `whole`, in contrast, has read its rows already.
    ASSERT_EQ(collection(kColumns)->Restrict(u"[Categories] = \"Favorites\"", favourites.out()), S_OK);
    ASSERT_EQ(whole->Restrict(u"[Categories] = \"Favorites\"", wholeFavourites.out()), S_OK);
    ASSERT_EQ(favourites->get_Count(&count), S_OK);
    // Contacts 0, 7, 14 and so on up to 595 are favourites: 595 / 7 + 1 = 86, and (600 + 6) / 7
    // rounds down to the same 86.
    ASSERT_EQ(count, (kContacts + 6) / 7);
    for (int i = 1; i <= count; ++i)
        ASSERT_EQ(row(favourites.p, i), row(wholeFavourites.p, i)) << i;
}

TEST_F(ListColumns, ARowReadAfterAChangeIsTheContactItWasAndTheStoresTextsOfIt)
{
    Ref<IPOutlookItemCollection> listed = collection(kColumns);
    int count = 0;
    // This read settles which contacts the collection holds and in what order. The changes below
    // must come after it.
    ASSERT_EQ(listed->get_Count(&count), S_OK);
    // Reads item 1 before the changes, to be compared with the same item at the end.
    const std::vector<std::u16string> first = row(listed.p, 1);
    ASSERT_EQ(first[1], u"Name000, First000");

    // Since the rows were read: one contact renamed, one deleted, one made that sorts between two
    // rows, all further on than the rows asked for yet.
    Ref<IContact> renamed, deleted;
    // Contact 400 is item 401, and contact 300, deleted below, is item 301.
    ASSERT_EQ(app->GetItemFromOid(CEOID(oids[400]), renamed.out()), S_OK);
    ASSERT_EQ(renamed->put_FirstName(u"Renamed"), S_OK);
    ASSERT_EQ(renamed->Save(), S_OK);
    ASSERT_EQ(app->GetItemFromOid(CEOID(oids[300]), deleted.out()), S_OK);
    ASSERT_EQ(deleted->Delete(), S_OK);
    // "Name350, Between" sorts just before "Name350, First350". If the collection looked up later
    // rows by position in the store, this contact would shift the items after it.
    make(u"Between", u"Name350", 1);

    ASSERT_EQ(listed->get_Count(&count), S_OK);
    // The count alone proves little, since one contact deleted and one added leave 600 in the
    // store too. The oid compared for each item is what shows that the collection still holds its
    // original contacts.
    EXPECT_EQ(count, kContacts);
    for (int i = kContacts; i >= 1; --i) {
        const std::vector<std::u16string> texts = row(listed.p, i);
        // Stops before texts[0] to texts[2] are read, because `row` returns an empty vector when
        // Item fails.
        ASSERT_GE(texts.size(), 3u) << i;
        EXPECT_EQ(texts[0], vq::base::utf8_to_utf16(std::to_string(oids[size_t(i - 1)]))) << i;
        const std::u16string name = u"Name" + number(i - 1);
        // The deleted contact keeps its place and its oid, and only its texts are gone. For the
        // renamed one the new first name is expected, as its row had not been asked for before the
        // change.
        if (i - 1 == 300)
            EXPECT_EQ(texts[1], u"") << "a deleted contact's texts are empty";
        else if (i - 1 == 400)
            EXPECT_EQ(texts[2], u"Renamed");
        else
            EXPECT_EQ(texts[1], name + u", First" + number(i - 1)) << i;
    }
    EXPECT_EQ(row(listed.p, 1), first);
}

// Every text must be refused twice, by Restrict and by the parser called directly, and none may
// have an effect on the store.
TEST_F(Restrict, TextsOutsideTheGrammarAreRefused)
{
    // Field names are case-sensitive, although the keywords are not: "or" is accepted in an
    // earlier test. Spaces may be missing around "=", but not around AND. The text cut off inside
    // its quoted value must fail as a whole and not match on the part that is left.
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
        // Starts as a non-null dummy so that the check below proves Restrict sets the result to
        // null on failure. It is a raw pointer because a Ref would call Release on the dummy if it
        // were left in place.
        IPOutlookItemCollection* r = reinterpret_cast<IPOutlookItemCollection*>(1);
        // Each UTF-16 unit is narrowed to a char for the message, which works because these texts
        // are all ASCII.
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
