// One CardDAV address book on the server: what changed since a sync token (RFC 6578), every
// card's ETag where the server has no such report, cards fetched many at a time
// (addressbook-multiget), and cards written and deleted only when the server still holds the
// version this device knows (If-Match) or nothing (If-None-Match: *).
#pragma once

#include "sync/dav.h"

#include <functional>
#include <string>
#include <vector>

namespace vq::sync {

struct RemoteEtag {
    std::string href; // an absolute path on the server
    std::string etag;
};

struct RemoteCard {
    std::string href;
    std::string etag;
    std::string data; // the vCard
};

// One answer of sync-collection; its changes went to the handlers.
struct ChangesPage {
    std::string token;
    bool truncated = false; // more changes follow: ask again with `token`
};

using OnEtag = std::function<Status(RemoteEtag&&)>;
using OnRemoved = std::function<Status(std::string&& href)>;

// What a conditional write found.
enum class WriteOutcome {
    done,
    changed_meanwhile, // 412: the server's card is not the version named (or exists already)
    gone,              // 404 / 410
};

struct WriteResult {
    WriteOutcome outcome;
    std::string etag; // the new version's, when the server said it
};

class AddressBook {
public:
    AddressBook(Dav& dav, Url url)
        : m_dav(dav)
        , m_url(std::move(url))
    {
    }

    const Url& url() const { return m_url; }

    // Changes since `token` (empty: everything), each to its handler as the answer arrives. A
    // token the server no longer accepts fails with Trouble::refused and `token_refused` set.
    Result<ChangesPage> changes_since(const std::string& token, bool& token_refused, const OnEtag& changed,
                                      const OnRemoved& removed);
    // Every card and its ETag, for servers without sync-collection, as the answer arrives.
    Status list(const OnEtag& each);
    // The cards at `hrefs` that still exist.
    Result<std::vector<RemoteCard>> fetch(const std::vector<std::string>& hrefs);
    // `etag` empty: only when nothing is at `href` yet.
    Result<WriteResult> put(const std::string& href, const std::string& vcard, const std::string& etag);
    // `etag` empty: whatever version is there.
    Result<WriteOutcome> remove(const std::string& href, const std::string& etag);
    // The ETag of one card; empty when it has gone.
    Result<std::string> etag_of(const std::string& href);

    // A path in this book for a new card, `name`.vcf.
    std::string new_href(const std::string& name) const;

private:
    // An href of the server's answer as a path inside this book; empty for anything else.
    std::string member_path(const std::string& href) const;

    Dav& m_dav;
    Url m_url;
};

} // namespace vq::sync
