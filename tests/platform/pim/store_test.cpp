// The contact store through its interfaces: order, properties, categories, pictures, deletion,
// finding by file-as name and the failures of each.
#include "pim_fixture.h"

#include "base/text.h"

#include "locale/settings.h"
#include "pim/contact_object.h"
#include "store/store.h"

#include <fstream>
#include <sqlite3.h>

using namespace vq::test;

namespace {

// The fixture pins the device locale, because the order of the items and their names depends on
// its collation. The helpers save and names and the application object come from PimTest, and app
// is already logged on when a test body starts.
class Store : public PimTest {
protected:
    void SetUp() override
    {
        // The locale has to be in place before PimTest::SetUp. A logon takes up the locale in
        // force at that moment, as the reordering test at the end shows, so setting it afterwards
        // could leave the items in another order.
        vq::locale::set_device_locale("en_US");
        PimTest::SetUp();
    }
    void TearDown() override
    {
        // The base goes down first, in the reverse order of SetUp, so the locale does not change
        // under it. The call after it keeps en_US, or the sv_SE a test chose, from lasting into
        // the next test.
        PimTest::TearDown();
        vq::locale::set_device_locale("");
    }

    Ref<IContact> get(long oid)
    {
        Ref<IContact> c;
        // EXPECT is used because an ASSERT macro returns without a value and cannot stand in a
        // function that returns one. The Ref returned keeps the contact alive, so get(oid)->...
        // works on a temporary until the end of its statement.
        EXPECT_EQ(app->GetItemFromOid(CEOID(oid), c.out()), S_OK);
        return c;
    }
};

TEST_F(Store, ItemsComeInFileAsOrderOfTheLocaleWithDerivedNames)
{
    // The contacts are saved out of order so that the result cannot come from insertion. The
    // derived name is "Last, First", or the one part there is; the company counts when there is no
    // name, so Bo Cole of Ignored Inc becomes "Cole, Bo" and ACME stands for itself.
    save({ .first = u"zed" });
    save({ .first = u"Anna", .last = u"Berg" });
    save({ .company = u"ACME" });
    save({ .last = u"Ábel" });
    save({ .first = u"Bo", .last = u"Cole", .company = u"Ignored Inc" });
    // Code-unit order would put Ábel last and zed before it; the collation does not.
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Ábel", u"ACME", u"Berg, Anna", u"Cole, Bo", u"zed" }));
}

TEST_F(Store, FileAsFollowsTheNamesUntilItIsSet)
{
    long oid = save({ .first = u"Anna", .last = u"Berg" });
    Ref<IContact> c = get(oid);
    // The contact has no file-as of its own yet, so the new last name alone turns "Berg, Anna"
    // into "Lind, Anna".
    c->put_LastName(u"Lind");
    ASSERT_EQ(c->Save(), S_OK);
    EXPECT_EQ(names(), std::vector<std::u16string> { u"Lind, Anna" });
    // From here the name is given, not derived. The last name set next is stored but does not
    // show, until the empty file-as below lets it through as "Other, Anna".
    c->put_FileAs(u"Nan");
    c->put_LastName(u"Other");
    ASSERT_EQ(c->Save(), S_OK);
    EXPECT_EQ(names(), std::vector<std::u16string> { u"Nan" });
    c->put_FileAs(u""); // cleared: derived again
    ASSERT_EQ(c->Save(), S_OK);
    EXPECT_EQ(names(), std::vector<std::u16string> { u"Other, Anna" });
}

TEST_F(Store, EveryPropertyIsKeptWholeAndComesBack)
{
    // Each row pairs a setter with its getter through member pointers, so one loop writes every
    // text and another reads it back. A new text property needs one more row here and nothing
    // else.
    struct Text {
        HRESULT (IContact::*put)(LPCWSTR);
        HRESULT (IContact::*get)(BSTR*);
        std::u16string value;
    };
    // The body comes to 100,005 UTF-16 units: 100,000 letters, two units for the surrogate pair
    // and three for "end". A length limit or a conversion in pieces that splits the pair would
    // change the text.
    std::u16string longText(100000, u'x');
    longText += u"𝄞end"; // a surrogate pair at the end
    std::vector<Text> texts = {
        { &IContact::put_FileAs, &IContact::get_FileAs, u"Berg, Anna" },
        { &IContact::put_FirstName, &IContact::get_FirstName, u"Anna" },
        { &IContact::put_LastName, &IContact::get_LastName, u"Berg" },
        { &IContact::put_CompanyName, &IContact::get_CompanyName, u"ACME" },
        { &IContact::put_MobileTelephoneNumber, &IContact::get_MobileTelephoneNumber, u"+49 170 1" },
        { &IContact::put_BusinessTelephoneNumber, &IContact::get_BusinessTelephoneNumber, u"2" },
        { &IContact::put_HomeTelephoneNumber, &IContact::get_HomeTelephoneNumber, u"3" },
        { &IContact::put_Business2TelephoneNumber, &IContact::get_Business2TelephoneNumber, u"4" },
        { &IContact::put_Home2TelephoneNumber, &IContact::get_Home2TelephoneNumber, u"*5#" },
        { &IContact::put_Email1Address, &IContact::get_Email1Address, u"a@example.org" },
        { &IContact::put_Email2Address, &IContact::get_Email2Address, u"b@example.org" },
        { &IContact::put_Email3Address, &IContact::get_Email3Address, u"c@example.org" },
        { &IContact::put_WebPage, &IContact::get_WebPage, u"https://example.org/" },
        { &IContact::put_Categories, &IContact::get_Categories, u"Business, Favorites" },
        { &IContact::put_Body, &IContact::get_Body, longText },
    };
    // The oid is declared outside the block because it is all that survives it. The contact
    // written is released at the closing brace, and the values are then read through one fetched
    // anew.
    long oid;
    {
        Ref<IContact> c;
        ASSERT_EQ(app->CreateItem(olContactItem, c.out()), S_OK);
        for (const auto& t : texts)
            ASSERT_EQ((c.p->*t.put)(t.value.c_str()), S_OK);
        // A DATE counts days from 30 December 1899. A whole number has no time part and a double
        // holds it exactly, so the comparison after reading can be for equality.
        ASSERT_EQ(c->put_Birthday(27387.0), S_OK); // 24 December 1974
        Ref<IItem> item;
        ASSERT_EQ(c->QueryInterface(item.out()), S_OK);
        // The array is zeroed so that the members not filled in below hold no leftovers. IM2 is
        // left out and IM3 is given an empty text, and the read further down expects "not found"
        // for both.
        CEPROPVAL im[2] = {};
        im[0].propid = PIMPR_IM1_ADDRESS;
        im[0].val.lpwstr = const_cast<LPWSTR>(u"anna@im");
        im[1].propid = PIMPR_IM3_ADDRESS;
        im[1].val.lpwstr = const_cast<LPWSTR>(u"");
        // SetProps goes through IItem and the Save after it through IContact. Both are interfaces
        // of one contact, so the addresses set on one side must be written by the other.
        ASSERT_EQ(item->SetProps(0, 2, im), S_OK);
        ASSERT_EQ(c->Save(), S_OK);
        ASSERT_EQ(c->get_Oid(&oid), S_OK);
        EXPECT_GT(oid, 0);
    }
    Ref<IContact> back = get(oid);
    for (const auto& t : texts) {
        // The BSTR belongs to the caller, and take turns it into a string that can be compared.
        // The comparison sits inside EXPECT_TRUE so that a failure does not print the whole long
        // body.
        BSTR s = nullptr;
        ASSERT_EQ((back.p->*t.get)(&s), S_OK);
        EXPECT_TRUE(take(s) == t.value) << "a text came back changed";
    }
    DATE birthday = 0;
    ASSERT_EQ(back->get_Birthday(&birthday), S_OK);
    EXPECT_EQ(birthday, 27387.0);

    Ref<IItem> item;
    ASSERT_EQ(back->QueryInterface(item.out()), S_OK);
    // The answers come back in the order of the ids, one for each id asked, whether it was found
    // or not. That is why the checks can use fixed indexes.
    CEPROPID ids[] = { PIMPR_IM1_ADDRESS, PIMPR_IM2_ADDRESS, PIMPR_IM3_ADDRESS };
    CEPROPVAL* values = nullptr;
    ULONG size = 0;
    // With CEDB_ALLOWREALLOC and a null pointer, GetProps allocates the buffer itself. The caller
    // then owns it and gives it back with LocalFree, after the last use of the texts it points to.
    ASSERT_EQ(item->GetProps(ids, CEDB_ALLOWREALLOC, 3, &values, &size, nullptr), S_OK);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[0].propid, DWORD(PIMPR_IM1_ADDRESS));
    EXPECT_EQ(values[0].wFlags & CEDB_PROPNOTFOUND, 0);
    EXPECT_EQ(std::u16string(values[0].val.lpwstr), u"anna@im");
    EXPECT_EQ(values[1].wFlags & CEDB_PROPNOTFOUND, CEDB_PROPNOTFOUND);
    EXPECT_EQ(values[2].wFlags & CEDB_PROPNOTFOUND, CEDB_PROPNOTFOUND); // an empty address is none
    // Without the reallocation flag a buffer too small is refused with the size it needs.
    ULONG small = 4;
    // One CEPROPVAL is offered as the buffer, but its size is given as 4 bytes. The size reported
    // back is larger than the structure alone, since the text "anna@im" needs room as well.
    CEPROPVAL one {};
    CEPROPVAL* fixed = &one;
    EXPECT_EQ(item->GetProps(ids, 0, 1, &fixed, &small, nullptr), HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GT(small, ULONG(sizeof(CEPROPVAL)));
    LocalFree(values);
}

TEST_F(Store, ABirthdayNeverSetReadsAsNoDate)
{
    Ref<IContact> c = get(save({ .first = u"Jo" }));
    // Zero is itself a valid date, 30 December 1899, so it cannot mean "none". An unset birthday
    // is a success that yields PIM_NO_DATE, and callers have to compare with that.
    DATE d = 0;
    ASSERT_EQ(c->get_Birthday(&d), S_OK);
    EXPECT_EQ(d, PIM_NO_DATE);
}

TEST_F(Store, ItemsCountFromOneAndRefuseIndexesOutside)
{
    save({ .first = u"A" });
    save({ .first = u"B" });
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    int count = 0;
    ASSERT_EQ(items->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    // With two items the valid indexes are 1 and 2. The values tried are the one just below, a
    // negative one and the one just past the end.
    for (int bad : { 0, -1, 3 }) {
        // The pointer starts as a non-null dummy to prove that a failing Item clears it. It is a
        // raw pointer because a Ref would try to release the address 1.
        IContact* c = reinterpret_cast<IContact*>(1);
        EXPECT_TRUE(FAILED(items->Item(bad, &c))) << bad;
        EXPECT_EQ(c, nullptr);
    }
}

TEST_F(Store, FolderCategoryListHoldsEveryCategorySortedOnce)
{
    EXPECT_EQ(folder_categories(), u"");
    save({ .first = u"A", .categories = u"Personal,Favorites" });
    save({ .first = u"B", .categories = u"  business , Favorites" });
    save({ .first = u"C" });
    Ref<IFolder> folder;
    Ref<IItem> item;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->QueryInterface(item.out()), S_OK);
    CEPROPVAL defined {};
    defined.propid = PIMPR_FOLDER_CATEGORIES;
    defined.val.lpwstr = const_cast<LPWSTR>(u"Zeta, Personal");
    ASSERT_EQ(item->SetProps(0, 1, &defined), S_OK);
    EXPECT_EQ(folder_categories(), u"business, Favorites, Personal, Zeta");
    // The same list while the session holds every contact read (taken from those rows), and a
    // change after that read is in it.
    Ref<IPOutlookItemCollection> items;
    int count = 0;
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    ASSERT_EQ(items->get_Count(&count), S_OK);
    EXPECT_EQ(folder_categories(), u"business, Favorites, Personal, Zeta");
    save({ .first = u"D", .categories = u"Alpha" });
    EXPECT_EQ(folder_categories(), u"Alpha, business, Favorites, Personal, Zeta");
}

TEST_F(Store, AddAndRemoveCategoryKeepOneOfEach)
{
    long oid = save({ .first = u"A", .categories = u"Business" });
    {
        Ref<IContact> c = get(oid);
        Ref<IItem> item;
        ASSERT_EQ(c->QueryInterface(item.out()), S_OK);
        // Adding a category twice succeeds and changes nothing the second time. A name with a
        // comma is refused because the comma separates names in the stored list, so "A, B" would
        // read back as two categories.
        EXPECT_EQ(item->AddCategory(u"Favorites"), S_OK);
        EXPECT_EQ(item->AddCategory(u"Favorites"), S_OK);
        EXPECT_EQ(item->AddCategory(u"A, B"), E_INVALIDARG);
        EXPECT_EQ(item->AddCategory(u""), E_INVALIDARG);
        ASSERT_EQ(item->Save(), S_OK);
    }
    BSTR s = nullptr;
    get(oid)->get_Categories(&s);
    EXPECT_EQ(take(s), u"Business, Favorites");
    {
        Ref<IContact> c = get(oid);
        Ref<IItem> item;
        ASSERT_EQ(c->QueryInterface(item.out()), S_OK);
        EXPECT_EQ(item->RemoveCategory(u"Business"), S_OK);
        // Removing a category the contact does not have is a success, so callers need not look
        // first. Each block ends before the contact is read again, so the texts compared come from
        // the store and not from the object that was edited.
        EXPECT_EQ(item->RemoveCategory(u"Absent"), S_OK);
        ASSERT_EQ(item->Save(), S_OK);
    }
    get(oid)->get_Categories(&s);
    EXPECT_EQ(take(s), u"Favorites");
}

// Reads a picture the way the lists do: seek to the end for the length, rewind, read.
std::vector<BYTE> read_picture(IItem* item, HRESULT& hr)
{
    IStream* stream = nullptr;
    // The status is handed out next to the bytes because an empty vector has two meanings: with a
    // failure there is no picture, with a success there is one of 0 bytes.
    hr = item->OpenProperty(PIMPR_PICTURE, GENERIC_READ, &stream);
    if (FAILED(hr))
        return {};
    std::uint64_t length = 0;
    stream->Seek(0, STREAM_SEEK_END, &length);
    // The seek that measured the length left the position at the end, where a read would deliver
    // nothing.
    stream->Seek(0, STREAM_SEEK_SET, nullptr);
    std::vector<BYTE> bytes(length);
    // This stays 0 when the picture is empty and Read is skipped. The resize below then cuts the
    // buffer to what was delivered, so a short read shows up as a shorter vector and not as
    // trailing zeros.
    ULONG read = 0;
    if (length)
        stream->Read(bytes.data(), ULONG(length), &read);
    stream->Release();
    bytes.resize(read);
    return bytes;
}

TEST_F(Store, PicturesNoneEmptyAndBytes)
{
    struct Case {
        const char* what;
        bool set;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        { "no picture", false, {} },
        { "0-byte picture", true, {} },
        { "not an image, kept as given", true, { 'n', 'o', 0, 'p', 'e' } },
    };
    for (const auto& c : cases) {
        long oid = save({ .first = u"P" });
        if (c.set) {
            Ref<IItem> item;
            ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, item.out()), S_OK);
            ASSERT_EQ(item->SetPicture(c.bytes.data(), UINT(c.bytes.size())), S_OK);
            ASSERT_EQ(item->Save(), S_OK);
        }
        Ref<IItem> item;
        ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, item.out()), S_OK);
        HRESULT hr;
        std::vector<BYTE> got = read_picture(item.p, hr);
        EXPECT_EQ(SUCCEEDED(hr), c.set) << c.what;
        EXPECT_EQ(got, c.bytes) << c.what;
        // The same picture through the contact's row in the folder's items, as a list reads it.
        Ref<IContact> row = listed();
        ASSERT_TRUE(row);
        Ref<IItem> rowItem;
        ASSERT_EQ(row->QueryInterface(rowItem.out()), S_OK);
        got = read_picture(rowItem.p, hr);
        EXPECT_EQ(SUCCEEDED(hr), c.set) << c.what << ", from the row";
        EXPECT_EQ(got, c.bytes) << c.what << ", from the row";
        ASSERT_EQ(item->Delete(), S_OK);
    }
}

TEST_F(Store, ARowKeepsThePictureStateItWasReadWith)
{
    // A row read before its contact got a picture says it has none, as its texts keep their
    // values; a contact read afresh sees the picture.
    long oid = save({ .first = u"P" });
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    int count = 0;
    ASSERT_EQ(items->get_Count(&count), S_OK); // the collection reads its rows here
    ASSERT_EQ(count, 1);
    Ref<IItem> fresh;
    ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, fresh.out()), S_OK);
    const BYTE bytes[] = { 1, 2, 3 };
    ASSERT_EQ(fresh->SetPicture(bytes, 3), S_OK);
    ASSERT_EQ(fresh->Save(), S_OK);
    Ref<IContact> row;
    // Item hands out the row read at get_Count, although the picture has been saved since. Asking
    // for the count first is what fixes the moment of the reading.
    ASSERT_EQ(items->Item(1, row.out()), S_OK);
    Ref<IItem> rowItem;
    ASSERT_EQ(row->QueryInterface(rowItem.out()), S_OK);
    HRESULT hr;
    EXPECT_EQ(read_picture(rowItem.p, hr), std::vector<BYTE> {});
    EXPECT_EQ(hr, E_FAIL);
    Ref<IItem> again;
    ASSERT_EQ(app->GetItemFromOidEx(CEOID(oid), 0, again.out()), S_OK);
    EXPECT_EQ(read_picture(again.p, hr), std::vector<BYTE>(bytes, bytes + 3));
}

TEST_F(Store, DeleteRemovesTheContactOnce)
{
    long keep = save({ .first = u"Keep" });
    long oid = save({ .first = u"Gone" });
    {
        Ref<IContact> c = get(oid);
        // The object outlives its row in the store. A second Delete and a Save both report
        // ERROR_NOT_FOUND, so a window still holding the contact cannot create it again by saving.
        ASSERT_EQ(c->Delete(), S_OK);
        EXPECT_EQ(c->Delete(), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
        // Saving what was deleted does not bring it back.
        EXPECT_EQ(c->Save(), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    }
    Ref<IContact> none;
    EXPECT_EQ(app->GetItemFromOid(CEOID(oid), none.out()), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_EQ(none.p, nullptr);
    EXPECT_EQ(names(), std::vector<std::u16string> { u"Keep" });
    EXPECT_NE(keep, oid);
    // A contact that was never saved has no row to delete. Which code it fails with is left open;
    // it must just not succeed.
    Ref<IContact> unsaved;
    ASSERT_EQ(app->CreateItem(olContactItem, unsaved.out()), S_OK);
    EXPECT_TRUE(FAILED(unsaved->Delete()));
}

// The file-as name compares as the user's locale compares it, ignoring case but not accents; of
// names that differ only in case the first in file-as order is found.
TEST_F(Store, FindMatchingContactComparesFileAsIgnoringCase)
{
    vq::locale::set_device_locale("de_DE");
    long elodie = save({ .first = u"Élodie", .last = u"Martin" });
    long muller = save({ .first = u"Anna", .last = u"Muller" });
    long mueller = save({ .first = u"Anna", .last = u"Müller" });
    save({ .first = u"ANNA", .last = u"MÜLLER" }); // after "Müller, Anna" in file-as order
    long annabel = save({ .first = u"Annabel", .last = u"Müller" });
    save({ .first = u"Other" });
    struct Case {
        const char16_t* text;
        long found; // -1: none
    } cases[] = {
        { u"Martin, Élodie", elodie },
        { u"MARTIN, éLODIE", elodie },
        { u"Martin, Elodie", -1 }, // accents count
        { u"müller, anna", mueller },
        { u"Muller, Anna", muller },
        { u"Müller, Annabel", annabel },
        { u"Müller, Ann", -1 },
        { u"Müller,Anna", -1 },
        { u"Martin", -1 },
        { u"", -1 },
    };
    for (const Case& c : cases) {
        Ref<IItem> item;
        CEPROPID matched = 1;
        HRESULT hr = FindMatchingContact(app.p, c.text, FMCF_FINDFILEAS, item.out(), &matched);
        if (c.found < 0) {
            EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) << *vq::text::to_utf8(c.text);
            EXPECT_FALSE(item);
            continue;
        }
        ASSERT_EQ(hr, S_OK) << *vq::text::to_utf8(c.text);
        EXPECT_EQ(static_cast<vq::pim::ContactObject*>(item.p)->record().oid, CEOID(c.found))
            << *vq::text::to_utf8(c.text);
    }
    Ref<IItem> item;
    EXPECT_EQ(FindMatchingContact(app.p, nullptr, FMCF_FINDFILEAS, item.out(), nullptr), E_INVALIDARG);
}

// A store that another program of another locale has ordered for its own since this one logged
// on is searched in this one's locale all the same.
TEST_F(Store, FindMatchingContactByFileAsInAStoreOrderedForAnotherLocale)
{
    long aberg = save({ .first = u"Jo", .last = u"Åberg" }); // in English Å is an A with a ring
    save({ .first = u"Jo", .last = u"Aberg" });
    vq::locale::set_device_locale("sv_SE"); // in Swedish a letter of its own, after Z
    {
        Ref<IPOutlookApp2> other;
        ASSERT_EQ(CreatePimApplication(other.out()), S_OK);
        ASSERT_EQ(other->Logon(nullptr), S_OK);
        ASSERT_EQ(other->Logoff(), S_OK);
    }
    vq::locale::set_device_locale("en_US");
    Ref<IItem> item;
    ASSERT_EQ(FindMatchingContact(app.p, u"ÅBERG, JO", FMCF_FINDFILEAS, item.out(), nullptr), S_OK);
    EXPECT_EQ(static_cast<vq::pim::ContactObject*>(item.p)->record().oid, CEOID(aberg));
}

// Telephone numbers compare as numbers of the device's region (Germany here), in every number
// field; a short code is found only as itself, and two contacts of one number give the first.
TEST_F(Store, FindMatchingContactFindsANumberHoweverItIsWritten)
{
    vq::locale::set_device_locale("de_DE");
    long anna = save({ .first = u"Anna", .last = u"Berg", .mobile = u"+49 170 5550101" });
    long hanna = save({ .first = u"Hanna", .last = u"Virtanen" });
    {
        Ref<IContact> c;
        ASSERT_EQ(app->GetItemFromOid(CEOID(hanna), c.out()), S_OK);
        c->put_Business2TelephoneNumber(u"040/555 08-08");
        ASSERT_EQ(c->Save(), S_OK);
    }
    long shortcode = save({ .company = u"Taxi", .mobile = u"888" });
    long ends_so = save({ .first = u"Long", .last = u"Number", .mobile = u"0170 555 0888" });
    long mailbox = save({ .company = u"Mailbox", .mobile = u"*100#" });
    save({ .first = u"Zoe", .last = u"Berg", .mobile = u"0170 5550101" }); // after Anna Berg in file-as order
    struct Case {
        const char16_t* number;
        long found; // -1: none
    } cases[] = {
        { u"0170 5550101", anna },    { u"0170-555 01 01", anna }, { u"+49 (170) 555 0101", anna },
        { u"+49 40 5550808", hanna }, { u"888", shortcode },       { u"+49 170 5550888", ends_so },
        { u"*100#", mailbox },        { u"0170 5550102", -1 },     { u"100", -1 },
        { u"5550101", -1 }, // the same last digits, another number in Germany
    };
    for (const Case& c : cases) {
        Ref<IItem> item;
        HRESULT hr = FindMatchingContact(app.p, c.number, FMCF_FINDPHONE, item.out(), nullptr);
        if (c.found < 0) {
            EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) << *vq::text::to_utf8(c.number);
            continue;
        }
        ASSERT_EQ(hr, S_OK) << *vq::text::to_utf8(c.number);
        EXPECT_EQ(static_cast<vq::pim::ContactObject*>(item.p)->record().oid, CEOID(c.found))
            << *vq::text::to_utf8(c.number);
    }
    vq::locale::set_device_locale("");
}

TEST_F(Store, CallsOutsideTheirRulesFail)
{
    Ref<IFolder> folder;
    EXPECT_EQ(app->GetDefaultFolder(9, folder.out()), E_INVALIDARG);
    Ref<IContact> c;
    EXPECT_EQ(app->CreateItem(1, c.out()), E_INVALIDARG);
    EXPECT_EQ(app->GetItemFromOid(CEOID(-1), c.out()), E_INVALIDARG);
    EXPECT_EQ(app->Logon(nullptr), E_FAIL); // already logged on
    // The order matters from here on: the calls above fail for their arguments while logged on,
    // those below fail with E_FAIL because nobody is. The window handle is tried last, since a
    // Logon while logged on would fail before it could tell anything about the handle.
    ASSERT_EQ(app->Logoff(), S_OK);
    EXPECT_EQ(app->Logoff(), E_FAIL);
    EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), E_FAIL);
    EXPECT_EQ(app->CreateItem(olContactItem, c.out()), E_FAIL);
    Ref<IItem> found;
    EXPECT_EQ(FindMatchingContact(app.p, u"x", FMCF_FINDFILEAS, found.out(), nullptr), E_FAIL);
    EXPECT_EQ(app->Logon(reinterpret_cast<HWND>(0x1234)), E_INVALIDARG); // not a window
}

// It derives from DeviceTest and makes its own application, because the damaged file has to be in
// place before the first logon.
class CorruptStore : public DeviceTest {};

TEST_F(CorruptStore, LogonFailsWithAStatus)
{
    {
        std::ofstream f(root() + "/pim.vol", std::ios::binary);
        f << std::string(8192, 'x');
    }
    Ref<IPOutlookApp2> app;
    ASSERT_EQ(CreatePimApplication(app.out()), S_OK);
    const HRESULT hr = app->Logon(nullptr);
    EXPECT_EQ(hr, HRESULT_FROM_WIN32(ERROR_BADDB));
    Ref<IFolder> folder;
    EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), E_FAIL);
    // The code's words for the user name the file and the way back.
    WCHAR words[1024];
    ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, DWORD(hr), 0, words,
                             1024, nullptr),
              0u);
    const std::string text = vq::text::to_utf8(words).value_or("");
    EXPECT_NE(text.find("store " + root() + "/pim.vol is damaged"), std::string::npos) << text;
    EXPECT_NE(text.find(".recover"), std::string::npos) << text;
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, DWORD(hr), 0, words, 10, nullptr), 0u) << "too long";
}

TEST_F(Store, ABusyStoreFailsTheSaveAndWritesNothing)
{
    save({ .first = u"Before" });
    auto db = vq::store::Store::open(root() + "/pim.vol");
    ASSERT_TRUE(db.ok());
    // The wait for a lock is cut to 50 so that the refused save returns soon. It is set to 2000
    // again before the saves that should succeed.
    db.value()->set_busy_timeout(50);
    sqlite3* other = nullptr; // another writer, as a second process would be
    ASSERT_EQ(sqlite3_open((root() + "/pim.vol").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write
    // to take it, and the save below would go through.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Ref<IContact> c;
    ASSERT_EQ(app->CreateItem(olContactItem, c.out()), S_OK);
    c->put_FirstName(u"During");
    EXPECT_EQ(c->Save(), HRESULT_FROM_WIN32(ERROR_BUSY));
    // The 1 is there to be overwritten: an oid of 0 says that the contact is still unsaved after
    // the failed attempt, so the later Save inserts it.
    long oid = 1;
    c->get_Oid(&oid);
    EXPECT_EQ(oid, 0);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    db.value()->set_busy_timeout(2000);
    EXPECT_EQ(names(), std::vector<std::u16string> { u"Before" });
    EXPECT_EQ(c->Save(), S_OK); // the same contact saves once the store is free
    EXPECT_EQ(names().size(), 2u);
}

} // namespace

namespace {

TEST_F(Store, ANewLocaleReordersTheItemsAtTheNextLogon)
{
    save({ .last = u"Zorn" });
    save({ .last = u"Öberg" });
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Öberg", u"Zorn" }));
    // Logoff, new locale, Logon: the order is needed because the rule for sorting is taken up at
    // the logon. Items saved under the old rule must then be sorted by the new one as well.
    ASSERT_EQ(app->Logoff(), S_OK);
    vq::locale::set_device_locale("sv_SE"); // Ö comes after Z in Swedish
    ASSERT_EQ(app->Logon(nullptr), S_OK);
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Zorn", u"Öberg" }));
    long oid = save({ .last = u"Åkesson" }); // a new contact takes its place by the new rule
    EXPECT_GT(oid, 0);
    // The Swedish alphabet ends in Z, Å, Ä, Ö, so Åkesson lands between the two older contacts.
    // Under en_US it would have come first, among the names in A.
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Zorn", u"Åkesson", u"Öberg" }));
}

// The keys are the store's, whoever writes them: this program, in English and logged on before a
// program in Swedish remade them, saves a new contact and a changed one in Swedish order, where
// the Swedish program finds them by name.
TEST_F(Store, AProgramOfAnotherLocaleWritesItsContactsInTheStoresOrder)
{
    long oberg = save({ .first = u"Jo", .last = u"Öberg" });
    save({ .last = u"Zorn" });
    vq::locale::set_device_locale("sv_SE");
    Ref<IPOutlookApp2> swedish;
    ASSERT_EQ(CreatePimApplication(swedish.out()), S_OK);
    ASSERT_EQ(swedish->Logon(nullptr), S_OK);
    vq::locale::set_device_locale("en_US");
    save({ .first = u"Jo", .last = u"Åkesson" });
    Ref<IContact> changed = get(oberg);
    ASSERT_EQ(changed->put_MobileTelephoneNumber(u"0701"), S_OK);
    ASSERT_EQ(changed->Save(), S_OK);
    vq::locale::set_device_locale("sv_SE");
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Zorn", u"Åkesson, Jo", u"Öberg, Jo" }));
    for (const char16_t* name : { u"Åkesson, Jo", u"Öberg, Jo" }) {
        Ref<IItem> item;
        EXPECT_EQ(FindMatchingContact(swedish.p, name, FMCF_FINDFILEAS, item.out(), nullptr), S_OK)
            << *vq::text::to_utf8(name);
    }
}

// A store whose keys no label names (as a migration leaves it) has all of them made again for
// the first writer's locale, and labelled with it.
TEST_F(Store, AWriteToAStoreOfUnlabelledKeysMakesThemAllForItsLocale)
{
    save({ .last = u"Zorn" });
    save({ .last = u"Öberg" });
    ASSERT_EQ(app->Logoff(), S_OK);
    vq::locale::set_device_locale("sv_SE");
    ASSERT_EQ(app->Logon(nullptr), S_OK);
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((root() + "/pim.vol").c_str(), &raw), SQLITE_OK);
    const char* unlabel = "DELETE FROM pim_settings WHERE name = 'collation'";
    EXPECT_EQ(sqlite3_exec(raw, unlabel, nullptr, nullptr, nullptr), SQLITE_OK);
    vq::locale::set_device_locale("en_US");
    save({ .last = u"Åkesson" });
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Åkesson", u"Öberg", u"Zorn" }));
    std::string label;
    auto take_label = [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0];
        return 0;
    };
    sqlite3_exec(raw, "SELECT value FROM pim_settings WHERE name = 'collation'", take_label, &label, nullptr);
    sqlite3_close(raw);
    EXPECT_EQ(label, "en_US");
}

} // namespace

// A collection reads only the fields a list shows; a contact of it asked for another field, or
// changed and saved, reads itself whole first, so nothing it did not read is lost.
TEST_F(Store, ACollectionsContactGivesAndKeepsTheFieldsItsRowsDoNotHold)
{
    long oid = save({ .first = u"Ada", .mobile = u"0170" });
    {
        Ref<IContact> whole;
        ASSERT_EQ(app->GetItemFromOid(CEOID(oid), whole.out()), S_OK);
        ASSERT_EQ(whole->put_Email1Address(u"ada@example.org"), S_OK);
        ASSERT_EQ(whole->put_Body(u"a note"), S_OK);
        ASSERT_EQ(whole->put_Birthday(31000.0), S_OK);
        Ref<IItem> item;
        ASSERT_EQ(whole->QueryInterface(item.out()), S_OK);
        ASSERT_EQ(item->Save(), S_OK);
    }
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items;
    ASSERT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    ASSERT_EQ(folder->get_Items(items.out()), S_OK);
    Ref<IContact> row;
    ASSERT_EQ(items->Item(1, row.out()), S_OK);
    BSTR text = nullptr;
    ASSERT_EQ(row->get_MobileTelephoneNumber(&text), S_OK);
    EXPECT_EQ(take(text), u"0170");
    ASSERT_EQ(row->get_Email1Address(&text), S_OK);
    EXPECT_EQ(take(text), u"ada@example.org");
    Ref<IContact> dated;
    ASSERT_EQ(items->Item(1, dated.out()), S_OK);
    DATE birthday = 0;
    ASSERT_EQ(dated->get_Birthday(&birthday), S_OK);
    EXPECT_EQ(birthday, 31000.0);
    Ref<IContact> other;
    ASSERT_EQ(items->Item(1, other.out()), S_OK);
    ASSERT_EQ(other->put_FirstName(u"Adele"), S_OK);
    Ref<IItem> item;
    ASSERT_EQ(other->QueryInterface(item.out()), S_OK);
    ASSERT_EQ(item->Save(), S_OK);
    Ref<IContact> again;
    ASSERT_EQ(app->GetItemFromOid(CEOID(oid), again.out()), S_OK);
    ASSERT_EQ(again->get_Body(&text), S_OK);
    EXPECT_EQ(take(text), u"a note");
    ASSERT_EQ(again->get_Email1Address(&text), S_OK);
    EXPECT_EQ(take(text), u"ada@example.org");
    ASSERT_EQ(again->get_FirstName(&text), S_OK);
    EXPECT_EQ(take(text), u"Adele");
}
