// One popup-menu entry and the ordered list of them that describes a menu.
#pragma once

#include <platform/win.h>

#include <vector>

constexpr int MENU_TEXT_SIZE = 128; // characters including the terminator

struct MENU_STRUCT {
    int menuId;                     // the menu (7009 to 7013): low word of the result
    int itemId;                     // the entry (6000 and up): high word of the result
    WCHAR itemText[MENU_TEXT_SIZE]; // copied from a language text, cut to 127 characters
    int itemEnabled;                // zero: shown disabled, cannot be chosen
    int hasSubmenu;                 // non-zero: carries the submenu marker
};

class MenuList {
public:
    virtual ~MenuList() = default;

    static MENU_STRUCT MakeEntry(int menuId, int itemId, LPCWSTR text, bool enabled, bool hasSubmenu);
    void Append(const MENU_STRUCT& entry) { m_entries.push_back(entry); }
    // Puts `entry` in place of the one at `index`; an index outside the list changes nothing.
    void Replace(int index, const MENU_STRUCT& entry)
    {
        if (index >= 0 && index < Count())
            m_entries[static_cast<std::size_t>(index)] = entry;
    }
    void Clear() { m_entries.clear(); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    // The entry at `index`, which must lie in 0 .. Count() - 1.
    const MENU_STRUCT& At(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    // Both false for an index outside 0 .. Count() - 1.
    bool IsEnabled(int index) const;
    bool HasSubmenu(int index) const;

private:
    std::vector<MENU_STRUCT> m_entries;
};
