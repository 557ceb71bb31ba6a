// The one-shot contact operations: each opens its own store session, does one thing, closes it.
#pragma once

#include "contacts/PoomSession.h"

#include <platform/gdi.h>

#include <string>
#include <vector>

// Contact id of no contact.
constexpr long NO_CONTACT = -1;

HRESULT NewContact(LPCWSTR windowClass, LPCWSTR windowTitle);
HRESULT NewContactWithNumber(LPCWSTR windowClass, LPCWSTR windowTitle, LPCWSTR number);
// Saves a contact with only a first name and a mobile number, without a dialog.
HRESULT SaveNewContact(LPCWSTR name, LPCWSTR number);
HRESULT EditContact(LPCWSTR windowClass, LPCWSTR windowTitle, long id);
HRESULT DisplayContact(LPCWSTR windowClass, LPCWSTR windowTitle, long id);
HRESULT DeleteContact(LPCWSTR windowClass, LPCWSTR windowTitle, long id);
HRESULT AddContactToCategory(LPCWSTR windowClass, LPCWSTR windowTitle, long id, LPCWSTR category);
HRESULT RemoveContactFromCategory(LPCWSTR windowClass, LPCWSTR windowTitle, long id, LPCWSTR category);
// Takes each of the `count` categories from the contact's list and saves it once.
HRESULT RemoveContactFromCategories(LPCWSTR windowClass, LPCWSTR windowTitle, long id, const LPCWSTR* categories,
                                    std::size_t count);
// The id of the contact whose file-as name matches `text`.
HRESULT FindContactId(LPCWSTR windowClass, LPCWSTR windowTitle, LPCWSTR text, long* id);
// The id of the contact that has `number` as one of its telephone numbers, compared as numbers.
HRESULT FindContactIdByNumber(LPCWSTR windowClass, LPCWSTR windowTitle, LPCWSTR number, long* id);
// The contact's telephone numbers that are not empty, appended to `numbers`.
HRESULT GetContactNumbers(long id, std::vector<std::u16string>& numbers);

// Replaces *bitmap with the contact's picture as a width x height bitmap; on any failure *bitmap
// is left as it was (the caller's default picture).
HRESULT GetContactPicture(PoomSession* session, long id, HBITMAP* bitmap, UINT width, UINT height);
// The same for a contact in hand (a row of a collection): its picture is read without reading
// the contact again.
HRESULT ContactPicture(IContact* contact, HBITMAP* bitmap, UINT width, UINT height);
// Decodes the stream into a *width x *height bitmap; *width and *height then hold the picture's
// own size.
HRESULT DecodePicture(IStream* stream, HBITMAP* bitmap, UINT* width, UINT* height);
// The image drawn over `background` into a new section bitmap of its size; NULL on failure.
HBITMAP RenderImage(IImage* image, COLORREF background);
