// Finding the address book from what the user gives (RFC 6764 and RFC 6352 section 7): an
// address book's own URL, or a server root or principal from which the well-known URI, the
// current user's principal and its address-book home lead to one; "Contacts" is made there when
// the home has none.
#pragma once

#include "sync/dav.h"

namespace vq::sync {

struct FoundBook {
    Url url;              // the address book, a collection path ending in '/'
    std::string name;     // its display name
    bool created = false; // made here because the home had none
};

// http:// is accepted only for this machine's own addresses: elsewhere basic authentication
// would send the password in the clear.
Result<Url> account_url(const std::string& text);

Result<FoundBook> find_address_book(Dav& dav, const Url& given);
// Whether the book still is one (at the start of every sync).
Result<FoundBook> check_address_book(Dav& dav, const Url& book);

} // namespace vq::sync
