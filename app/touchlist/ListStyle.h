// The TouchListStyle of the list controls, from the skin.
#pragma once

#include "touchlist/TouchListStyle.h"

class SkinResources;

// Which check marks and selection-mode colours a list carries.
enum class ListStyleKind {
    Plain,      // neither
    CheckBoxes, // contacts, SIM: checked and unchecked boxes, the selection-mode colours
    CheckMarks, // categories: the second checked mark only, the selection-mode colours
};

// The list controls' fixed geometry (row, margins, scroll bar), every colour, font and bitmap 0.
TouchListStyle ListGeometry();
TouchListStyle MakeListStyle(const SkinResources& skin, ListStyleKind kind);
