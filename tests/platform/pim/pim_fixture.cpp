// The contact store tests' fixture.
#include "pim_fixture.h"

namespace vq::test {

// The length comes from SysStringLen, not from a terminator, so a null character inside the text
// is kept. A null BSTR gives an empty text. The caller gives up `s`: it is freed here and must not
// be used afterwards.
std::u16string take(BSTR s)
{
    std::u16string text = s ? std::u16string(s, SysStringLen(s)) : std::u16string();
    SysFreeString(s);
    return text;
}

void PimTest::SetUp()
{
    DeviceTest::SetUp();
    ASSERT_EQ(CreatePimApplication(app.out()), S_OK);
    ASSERT_EQ(app->Logon(nullptr), S_OK);
}

void PimTest::TearDown()
{
    // TearDown runs even when an assertion in SetUp failed, and `app` is still null if the
    // application object was never created.
    if (app)
        app->Logoff();
}

long PimTest::save(const NewContact& c)
{
    Ref<IContact> contact;
    EXPECT_EQ(app->CreateItem(olContactItem, contact.out()), S_OK);
    // EXPECT_EQ records a failure but does not return, so without this check the setters below
    // would be called through a null pointer.
    if (!contact)
        return -1;
    contact->put_FirstName(c.first);
    contact->put_LastName(c.last);
    contact->put_CompanyName(c.company);
    contact->put_MobileTelephoneNumber(c.mobile);
    contact->put_Categories(c.categories);
    EXPECT_EQ(contact->Save(), S_OK);
    long oid = -1;
    EXPECT_EQ(contact->get_Oid(&oid), S_OK);
    return oid;
}

std::vector<std::u16string> PimTest::names(const char16_t* restriction)
{
    std::vector<std::u16string> out;
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items;
    EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    EXPECT_EQ(folder->get_Items(items.out()), S_OK);
    Ref<IPOutlookItemCollection> restricted;
    // Borrowed, not counted: `items` or `restricted` holds the reference, and both live until the
    // function returns.
    IPOutlookItemCollection* source = items.p;
    if (restriction) {
        EXPECT_EQ(items->Restrict(restriction, restricted.out()), S_OK);
        source = restricted.p;
    }
    if (!source)
        return out;
    // If get_Count fails without writing, -1 keeps the loop below from running.
    int count = -1;
    EXPECT_EQ(source->get_Count(&count), S_OK);
    for (int i = 1; i <= count; ++i) {
        Ref<IContact> c;
        EXPECT_EQ(source->Item(i, c.out()), S_OK);
        BSTR name = nullptr;
        EXPECT_EQ(c->get_FileAs(&name), S_OK);
        out.push_back(take(name));
    }
    return out;
}

std::u16string PimTest::folder_categories()
{
    Ref<IFolder> folder;
    Ref<IItem> item;
    EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    EXPECT_EQ(folder->QueryInterface(item.out()), S_OK);
    CEPROPID id = PIMPR_FOLDER_CATEGORIES;
    CEPROPVAL* values = nullptr;
    ULONG size = 0;
    EXPECT_EQ(item->GetProps(&id, CEDB_ALLOWREALLOC, 1, &values, &size, nullptr), S_OK);
    std::u16string text = values && !(values->wFlags & CEDB_PROPNOTFOUND) ? values->val.lpwstr : u"<none>";
    LocalFree(values);
    return text;
}

// On a failure the returned Ref is empty, so callers must test it before use. The row is handed
// over with its own reference, while the folder and the collection are released on return.
Ref<IContact> PimTest::listed(int index)
{
    Ref<IFolder> folder;
    Ref<IPOutlookItemCollection> items;
    Ref<IContact> row;
    EXPECT_EQ(app->GetDefaultFolder(olFolderContacts, folder.out()), S_OK);
    if (folder) {
        EXPECT_EQ(folder->get_Items(items.out()), S_OK);
    }
    if (items) {
        EXPECT_EQ(items->Item(index, row.out()), S_OK);
    }
    return row;
}

} // namespace vq::test
