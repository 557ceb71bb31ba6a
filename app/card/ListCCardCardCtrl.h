// The card's details page: one action row per number, message, e-mail, instant-message and web
// address, the categories, notes and birthday of the card's contact, and the editor and viewer rows.
#pragma once

#include "touchlist/ListAccess.h"

// What the card does with a details row, kept in the row's tag.
enum CardAction {
    CARD_ACTION_CALL = 1,
    CARD_ACTION_TEXT_MESSAGE = 2,
    CARD_ACTION_EMAIL = 3,
    CARD_ACTION_INSTANT_MESSAGE = 4,
    CARD_ACTION_WEB_PAGE = 5,
    CARD_ACTION_CATEGORIES = 6,
    CARD_ACTION_BIRTHDAY = 7,
    CARD_ACTION_NOTES = 8,
    CARD_ACTION_EDIT = 9,
    CARD_ACTION_VIEW = 10,
};

extern ListControl g_listCCardCard;

// ListCCardCardCtrl::Register, Create, GetCount, GetSelectedItem, GetItem ...
struct ListCCardCardCtrl : ListFunctions<g_listCCardCard, ListControlProc<g_listCCardCard>> {};
