// Which contacts are favourites: those filed under the favourites category, by its English name
// or by the chosen language's own, so that no language switch hides a favourite.
#pragma once

#include "config/LanguageStrings.h"

#include <string>
#include <string_view>
#include <vector>

// The category new favourites are filed under: the English name, the one every language's list
// shows, so a favourite made today is one whatever language is chosen later.
LPCWSTR FavoritesCategoryToFile();
// The names that make a contact a favourite: the English one, and the language's own when it
// differs.
std::vector<std::u16string> FavoritesCategoryNames(const LanguageStrings* language);
// The restriction of the contacts filed under any of those names.
std::u16string FavoritesRestriction(const LanguageStrings* language);
// True when `name` is one of them (exactly, letter case counting).
bool IsFavoritesCategory(std::u16string_view name, const LanguageStrings* language);
// True when the category list `categories` ("A, B") names one of them, letter case aside.
bool ListsFavoritesCategory(LPCWSTR categories, const LanguageStrings* language);

// The contact leaves the favourites: every favourites name is taken from its list, in one save.
HRESULT RemoveContactFromFavorites(LPCWSTR windowClass, LPCWSTR windowTitle, long id, const LanguageStrings* language);
