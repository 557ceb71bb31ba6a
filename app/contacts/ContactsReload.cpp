// The reload of the contact lists: read every contact, then the folder's category list,
// then the rows of the contacts (under the category in force) and of the favourites, each list
// narrowed in memory from the one read.
#include "contacts/ContactsReload.h"

#include "common/Messages.h"
#include "contacts/Favorites.h"
#include "contacts/ListCategoriesCtrl.h"
#include "contacts/ListContactsCtrl.h"
#include "contacts/ListFavoritesCtrl.h"
#include "contacts/PoomSession.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace vq::contacts {

namespace {

// Contacts read or narrowed in one piece: a few milliseconds' work.
constexpr int kPiece = 4096;

// The rows being made for one list.
struct ListRows {
    const ListControl* control = nullptr;
    std::u16string restriction;
    RowOptions options {};
    const LanguageStrings* language = nullptr;
    HBITMAP placeholder = nullptr;
    IPOutlookItemCollection* items = nullptr; // narrowed from the reload's read
    TouchRows rows;
    bool made = false;   // every row is in
    bool failed = false; // the list reads the store itself

    ListRows() = default;
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;
    ~ListRows() { Reset(nullptr, {}, {}); }

    void Reset(const ListControl* of, std::u16string narrowedBy, const RowOptions& with)
    {
        if (items)
            items->Release();
        items = nullptr;
        control = of;
        restriction = std::move(narrowedBy);
        options = with;
        language = of ? of->language : nullptr;
        placeholder = of ? placeholder_picture(*of) : nullptr;
        made = failed = false;
        rows = TouchRows();
    }

    // One piece from `every` (every contact, read); true once the rows are made or given up.
    bool Step(IPOutlookItemCollection* every, int piece)
    {
        if (!items) {
            if (restriction.empty()) {
                every->AddRef();
                items = every;
            } else if (FAILED(every->Restrict(restriction.c_str(), &items)) || !items) {
                return failed = true;
            }
        }
        BOOL done = FALSE;
        int count = 0;
        if (FAILED(items->ReadSome(piece, &done)) || (done && FAILED(items->get_Count(&count))))
            return failed = true;
        if (!done)
            return false;
        rows = contact_rows(items, count, options, language, placeholder);
        return made = true;
    }

    bool Offers(const ListControl& to, LPCWSTR narrowedBy, const RowOptions& with) const
    {
        return made && !failed && control == &to && restriction == (narrowedBy ? narrowedBy : u"") && options == with &&
               language == to.language && placeholder == placeholder_picture(to);
    }
};

enum class Stage {
    Idle,
    Reading,    // every contact, a piece at a time
    Categories, // the folder's category list, from what was read
    Contacts,   // the contacts list's rows under the category in force
    Favorites,  // the favourites list's rows
    Offered,    // the lists take their rows (their CMD_RELOAD are on their way)
};

struct Reload {
    Stage stage = Stage::Idle;
    bool again = false; // asked for while running: another follows
    std::unique_ptr<PoomSession> session;
    bool haveCategories = false;
    std::u16string categories;
    ListRows contacts, favorites;
};
Reload g_reload;

// Drops what a reload read and made: the session and the rows it read go with it.
void clear(Stage stage)
{
    g_reload.stage = stage;
    g_reload.contacts.Reset(nullptr, {}, {});
    g_reload.favorites.Reset(nullptr, {}, {});
    g_reload.haveCategories = false;
    g_reload.session.reset();
}

// Nothing the lists could take: each reads the store itself.
bool give_up()
{
    g_reload.contacts.failed = g_reload.favorites.failed = true;
    return true;
}

std::u16string contacts_restriction(int category)
{
    return CategoryRestrictionAfterReload(g_reload.haveCategories ? &g_reload.categories : nullptr, category);
}

// One piece of the reload; true when every list's rows are made or given up.
bool step(int category, int piece)
{
    Reload& r = g_reload;
    switch (r.stage) {
    case Stage::Reading: {
        if (!r.session) {
            r.session = std::make_unique<PoomSession>();
            if (FAILED(r.session->Open(nullptr, nullptr)))
                return give_up();
            // What both lists show (one group of numbers, the same in both), and the categories the
            // lists and the category list are made by.
            const std::u16string columns = row_columns(ContactsRowOptions()) + u", " +
                                           row_columns(FavoritesRowOptions()) + u", Categories";
            r.session->items->SetColumns(columns.c_str()); // else it reads a few more
        }
        BOOL done = FALSE;
        if (FAILED(r.session->items->ReadSome(piece, &done)))
            return give_up();
        if (done)
            r.stage = Stage::Categories;
        return false;
    }
    case Stage::Categories:
        r.haveCategories = r.session->FolderCategories(r.categories);
        r.contacts.Reset(&g_listContacts, contacts_restriction(category), ContactsRowOptions());
        r.stage = Stage::Contacts;
        return false;
    case Stage::Contacts:
        if (r.contacts.Step(r.session->items, piece)) {
            r.favorites.Reset(&g_listFavorites, FavoritesRestriction(g_listFavorites.language), FavoritesRowOptions());
            r.stage = Stage::Favorites;
        }
        return false;
    case Stage::Favorites:
        if (!r.favorites.Step(r.session->items, piece))
            return false;
        // The user chose another category meanwhile: its rows instead.
        if (!r.contacts.failed && r.contacts.restriction != contacts_restriction(category)) {
            r.contacts.Reset(&g_listContacts, contacts_restriction(category), ContactsRowOptions());
            r.stage = Stage::Contacts;
            return false;
        }
        return true;
    case Stage::Idle:
    case Stage::Offered:
        break;
    }
    return true;
}

// The rows are made: the lists are told to reload and take them, and a message after theirs
// ends the offer.
void offer(const ReloadDriver& driver)
{
    g_reload.stage = Stage::Offered;
    driver.finish();
    PostMessageW(driver.owner, MSG_RELOAD_STEP, 1, 0);
}

} // namespace

void RequestContactsReload(const ReloadDriver& driver)
{
    if (g_reload.stage != Stage::Idle) {
        g_reload.again = true;
        return;
    }
    clear(Stage::Reading);
    PostIdleMessageW(driver.owner, MSG_RELOAD_STEP, 0, 0);
}

void ContinueContactsReload(const ReloadDriver& driver, WPARAM what)
{
    Reload& r = g_reload;
    if (what == 1) {
        if (r.stage != Stage::Offered)
            return;
        // What the lists did not take is of no use now.
        clear(Stage::Idle);
        if (r.again) {
            r.again = false;
            RequestContactsReload(driver);
        }
        return;
    }
    if (r.stage == Stage::Idle || r.stage == Stage::Offered)
        return;
    if (step(driver.category(), kPiece))
        offer(driver);
    else
        PostIdleMessageW(driver.owner, MSG_RELOAD_STEP, 0, 0);
}

void RunContactsReload(const ReloadDriver& driver)
{
    clear(Stage::Reading);
    while (!step(driver.category(), INT_MAX)) {}
    offer(driver);
}

void CancelContactsReload()
{
    clear(Stage::Idle);
    g_reload.again = false;
}

const std::u16string* PreparedCategoryList()
{
    return g_reload.stage == Stage::Offered && g_reload.haveCategories ? &g_reload.categories : nullptr;
}

bool TakePreparedRows(const ListControl& control, LPCWSTR restriction, const RowOptions& options, TouchRows& rows)
{
    if (g_reload.stage != Stage::Offered)
        return false;
    for (ListRows* made : { &g_reload.contacts, &g_reload.favorites })
        if (made->Offers(control, restriction, options)) {
            rows = std::move(made->rows);
            made->made = false;
            return true;
        }
    return false;
}

} // namespace vq::contacts
