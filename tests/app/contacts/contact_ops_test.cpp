// The contact operations on a real contact store in a device of the test's own: what they save,
// what they refuse before opening the store, finding by file-as name and reading pictures.
#include "contacts/ContactOps.h"
#include "picture_fixture.h"
#include "support/device_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Takes over the BSTR: copies it, frees it, and returns the copy. The length comes from the BSTR
// itself, not from a search for the terminator. A null string gives an empty text, and
// SysFreeString accepts null.
std::u16string take(BSTR s)
{
    std::u16string text = s ? std::u16string(s, SysStringLen(s)) : std::u16string();
    SysFreeString(s);
    return text;
}

// What a test reads back of a stored contact; found false when the oid has none.
struct Stored {
    bool found = false;
    std::u16string first, mobile, categories;
};

// Each helper opens a session of its own, so what a test reads back comes from the store and not
// from an object the operation under test still holds.
class ContactOps : public DeviceTest {
protected:
    // Saves a contact directly through the store; its oid.
    long add(const char16_t* first, const char16_t* categories = u"")
    {
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        IContact* c = nullptr;
        EXPECT_EQ(s.app->CreateItem(olContactItem, &c), S_OK);
        c->put_FirstName(first);
        c->put_Categories(categories);
        EXPECT_EQ(c->Save(), S_OK);
        // The id is asked for only after Save; -1 remains if the store gives none.
        long oid = -1;
        c->get_Oid(&oid);
        c->Release();
        return oid;
    }

    // A contact that cannot be fetched is not a test failure here: the result keeps found false,
    // which the delete test relies on.
    Stored read(long oid)
    {
        Stored out;
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        IContact* c = nullptr;
        if (FAILED(s.app->GetItemFromOid(static_cast<CEOID>(oid), &c)) || !c)
            return out;
        // One variable serves all three getters because take() frees each string before the next
        // getter overwrites the pointer.
        BSTR text = nullptr;
        out.found = true;
        c->get_FirstName(&text);
        out.first = take(text);
        c->get_MobileTelephoneNumber(&text);
        out.mobile = take(text);
        c->get_Categories(&text);
        out.categories = take(text);
        c->Release();
        return out;
    }

    // Every contact's first name, in the store's order.
    std::vector<std::u16string> all_first_names()
    {
        std::vector<std::u16string> out;
        PoomSession s;
        EXPECT_EQ(s.Open(nullptr, nullptr), S_OK);
        int count = 0;
        s.items->get_Count(&count);
        // The item collection counts from 1, so the last index is count itself.
        for (int i = 1; i <= count; ++i) {
            IContact* c = nullptr;
            // An item that cannot be fetched is skipped, so the list can be shorter than the
            // count.
            if (SUCCEEDED(s.items->Item(i, &c)) && c) {
                BSTR text = nullptr;
                c->get_FirstName(&text);
                out.push_back(take(text));
                c->Release();
            }
        }
        return out;
    }
};

TEST_F(ContactOps, SessionOpensFolderAndItems)
{
    PoomSession s;
    ASSERT_EQ(s.Open(nullptr, nullptr), S_OK);
    EXPECT_NE(s.app, nullptr);
    EXPECT_NE(s.folder, nullptr);
    EXPECT_NE(s.items, nullptr);
}

TEST_F(ContactOps, NoContactIdIsRefusedWithoutTouchingTheStore)
{
    long kept = add(u"Kept", u"Work");
    // The operations take different arguments, so each is wrapped in a lambda without captures,
    // which converts to a plain function pointer of one shape.
    struct Case {
        const char* name;
        HRESULT (*op)(long);
    } cases[] = {
        { "EditContact", [](long id) { return EditContact(u"MainForm", u"Velquin", id); } },
        { "DisplayContact", [](long id) { return DisplayContact(u"MainForm", u"Velquin", id); } },
        { "DeleteContact", [](long id) { return DeleteContact(u"MainForm", u"Velquin", id); } },
        { "AddContactToCategory", [](long id) { return AddContactToCategory(nullptr, nullptr, id, u"Favorites"); } },
        { "RemoveContactFromCategory",
          [](long id) { return RemoveContactFromCategory(nullptr, nullptr, id, u"Work"); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.op(NO_CONTACT), E_INVALIDARG);
        EXPECT_EQ(all_first_names(), std::vector<std::u16string> { u"Kept" });
        // The contact starts in Work, the category the removal case names, so a removal that
        // reached it would show here.
        EXPECT_EQ(read(kept).categories, u"Work");
    }
}

TEST_F(ContactOps, SaveNewContactStoresNameAndNumber)
{
    struct Case {
        const char16_t* name;
        const char16_t* number;
    } cases[] = { { u"Ada", u"+44 20 7946 0000" }, { u"Bea", u"" } };
    for (const Case& c : cases) {
        ASSERT_EQ(SaveNewContact(c.name, c.number), S_OK);
        long id = -1;
        // The contact was saved with a name only, so finding it by that name shows that the
        // store's file-as name follows from it.
        ASSERT_EQ(FindContactId(nullptr, nullptr, c.name, &id), S_OK);
        Stored s = read(id);
        EXPECT_EQ(s.first, c.name);
        // An empty number is accepted and reads back as empty text.
        EXPECT_EQ(s.mobile, c.number);
    }
    // Two saves must leave exactly two contacts, with no extra record from either.
    EXPECT_EQ(all_first_names().size(), 2u);
}

TEST_F(ContactOps, DeleteContactRemovesOnlyThatContact)
{
    long gone = add(u"Gone");
    long stays = add(u"Stays");
    EXPECT_EQ(DeleteContact(nullptr, nullptr, gone), S_OK);
    EXPECT_FALSE(read(gone).found);
    EXPECT_TRUE(read(stays).found);
    // Deleting the same id again must fail, and must not fall through to another contact.
    EXPECT_TRUE(FAILED(DeleteContact(nullptr, nullptr, gone)));
    EXPECT_TRUE(read(stays).found);
}

TEST_F(ContactOps, CategoriesAreAddedAndRemoved)
{
    long id = add(u"Cat", u"Work");
    ASSERT_EQ(AddContactToCategory(nullptr, nullptr, id, u"Favorites"), S_OK);
    std::u16string both = read(id).categories;
    // Searched for and not compared as a whole, so the order and separator of the list are left
    // open.
    EXPECT_NE(both.find(u"Favorites"), std::u16string::npos);
    EXPECT_NE(both.find(u"Work"), std::u16string::npos);
    // Adding a category it has keeps it.
    ASSERT_EQ(AddContactToCategory(nullptr, nullptr, id, u"Favorites"), S_OK);
    EXPECT_NE(read(id).categories.find(u"Favorites"), std::u16string::npos);
    ASSERT_EQ(RemoveContactFromCategory(nullptr, nullptr, id, u"Favorites"), S_OK);
    // Compared exactly: after being added twice, Favorites must be gone after one removal, with no
    // second copy or stray separator left beside Work.
    EXPECT_EQ(read(id).categories, u"Work");
}

TEST_F(ContactOps, FindContactIdMatchesFileAsName)
{
    long ada = add(u"Ada");
    add(u"Bob");
    // The match ignores case but needs the whole name: "ada" finds Ada, while the prefix "Ad"
    // finds nothing.
    struct Case {
        const char16_t* text;
        bool found;
    } cases[] = { { u"Ada", true }, { u"ada", true }, { u"(Unknown)", false }, { u"Ad", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        // Starts as a number that is not Ada's, so a success that left the id unset would be
        // noticed.
        long id = 12345;
        HRESULT hr = FindContactId(u"MainForm", u"Velquin", c.text, &id);
        if (c.found) {
            EXPECT_EQ(hr, S_OK);
            EXPECT_EQ(id, ada);
        } else {
            EXPECT_TRUE(FAILED(hr));
        }
    }
    long id = 0;
    // A null name is refused as a bad argument, which differs from a name that is merely not
    // found.
    EXPECT_EQ(FindContactId(nullptr, nullptr, nullptr, &id), E_INVALIDARG);
}


TEST_F(ContactOps, PictureReplacesDefaultOnlyWhenItDecodes)
{
    // has_picture keeps two cases apart: a contact without any picture, and one whose picture is
    // stored but has 0 bytes.
    struct Case {
        const char* name;
        bool has_picture;
        std::vector<BYTE> bytes;
        bool decoded;
    } cases[] = {
        { "no picture", false, {}, false },
        { "0-byte picture", true, {}, false },
        { "not a picture", true, { 'n', 'o', 'p', 'e' }, false },
        { "red BMP", true, solid_bmp(255, 0, 0), true },
    };
    HDC screen = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round adds a new contact, so no picture from an earlier case is left on it. The
        // equal names do not matter, as the picture is fetched by id.
        long id = add(u"Pic");
        if (c.has_picture)
            set_picture(id, c.bytes);
        PoomSession s;
        ASSERT_EQ(s.Open(nullptr, nullptr), S_OK);
        HBITMAP fallback = CreateCompatibleBitmap(screen, 4, 4);
        // The pointer goes in holding the default picture and must come back unchanged when
        // nothing decodes, so a caller can draw it without checking the result.
        HBITMAP bitmap = fallback;
        HRESULT hr = GetContactPicture(&s, id, &bitmap, 52, 52);
        EXPECT_EQ(SUCCEEDED(hr), c.decoded);
        if (!c.decoded) {
            EXPECT_EQ(bitmap, fallback);
        } else {
            ASSERT_NE(bitmap, fallback);
            BITMAP info {};
            ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
            // The source picture is smaller than this, so 52 × 52 shows that it was scaled to the
            // size asked for.
            EXPECT_EQ(info.bmWidth, 52);
            EXPECT_EQ(info.bmHeight, 52);
            HGDIOBJ old = SelectObject(screen, bitmap);
            EXPECT_EQ(GetPixel(screen, 26, 26), RGB(255, 0, 0));
            // The bitmap has to leave the DC before it can be deleted.
            SelectObject(screen, old);
            DeleteObject(bitmap);
        }
        // The default is deleted in both outcomes: a decoded picture replaces the pointer but does
        // not free the old bitmap, so the caller owns both.
        DeleteObject(fallback);
    }
    DeleteDC(screen);
}

TEST_F(ContactOps, DecodePictureReportsTheFullSize)
{
    std::vector<BYTE> bytes = solid_bmp(0, 0, 255);
    IStream* stream = SHCreateMemStream(bytes.data(), static_cast<UINT>(bytes.size()));
    ASSERT_NE(stream, nullptr);
    HBITMAP bitmap = nullptr;
    // Both numbers go in as the wanted size and come back as the picture's own: 52 in, 2 out. The
    // bitmap itself still has the wanted width, as checked below.
    UINT width = 52, height = 52;
    ASSERT_EQ(DecodePicture(stream, &bitmap, &width, &height), S_OK);
    // The bitmap is examined after the stream is gone, so it must not depend on it.
    stream->Release();
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info {};
    ASSERT_NE(GetObjectW(bitmap, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 52);
    // At least 16 bits per pixel, so the picture is not reduced to a palette or to black and
    // white.
    EXPECT_GE(info.bmBitsPixel, 16);
    DeleteObject(bitmap);
}

} // namespace
