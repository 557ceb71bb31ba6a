// The favourites category under its names.
#include "contacts/Favorites.h"

#include "config/LanguageDefaults.h"
#include "contacts/ContactOps.h"
#include "contacts/ContactRows.h"

#include <algorithm>

// Keeps one answer to which names mark a favourite: the restriction, both name tests and the
// removal all start from FavoritesCategoryNames. Filing uses the English name alone, while finding
// and removing accept either name. The names are built afresh on each call from the language
// passed in, and a null language leaves just the English one.
LPCWSTR FavoritesCategoryToFile() { return vq::config::language_keys[lng_favoritescategory_name].english; }

std::vector<std::u16string> FavoritesCategoryNames(const LanguageStrings* language)
{
    std::vector<std::u16string> names { FavoritesCategoryToFile() };
    LPCWSTR own = language ? language->Get(lng_favoritescategory_name) : nullptr;
    // Skipping a name equal to the English one keeps the restriction from repeating a term.
    if (own && own[0] && names[0] != own)
        names.emplace_back(own);
    return names;
}

std::u16string FavoritesRestriction(const LanguageStrings* language)
{
    std::u16string restriction;
    for (const std::u16string& name : FavoritesCategoryNames(language))
        restriction += (restriction.empty() ? u"" : u" OR ") + vq::contacts::category_restriction(name.c_str(), 0);
    return restriction;
}

bool IsFavoritesCategory(std::u16string_view name, const LanguageStrings* language)
{
    const auto names = FavoritesCategoryNames(language);
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool ListsFavoritesCategory(LPCWSTR categories, const LanguageStrings* language)
{
    const auto names = FavoritesCategoryNames(language);
    std::u16string_view list = categories ? categories : u"";
    // For "A, B" the first pass cuts "A" and moves start to 2, the second cuts " B", trimmed to
    // "B", and start becomes 5, past the size of 4, which ends the loop.
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t comma = std::min(list.find(u',', start), list.size());
        std::u16string name(list.substr(start, comma - start));
        name.erase(0, name.find_first_not_of(u' '));
        name.erase(name.find_last_not_of(u' ') + 1);
        for (const std::u16string& favorites : names)
            if (!name.empty() && lstrcmpiW(name.c_str(), favorites.c_str()) == 0)
                return true;
        start = comma + 1;
    }
    return false;
}

HRESULT RemoveContactFromFavorites(LPCWSTR windowClass, LPCWSTR windowTitle, long id, const LanguageStrings* language)
{
    const auto names = FavoritesCategoryNames(language);
    // These pointers lead into the strings of names, which must stay alive and unchanged until the
    // call returns.
    std::vector<LPCWSTR> texts;
    for (const std::u16string& name : names)
        texts.push_back(name.c_str());
    return RemoveContactFromCategories(windowClass, windowTitle, id, texts.data(), texts.size());
}
