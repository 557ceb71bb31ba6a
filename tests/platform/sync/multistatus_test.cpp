// What the sync reads from servers: URLs and hrefs, and multistatus answers as different servers
// write them (prefixes, default namespaces, statuses per property), and the ones it refuses.
#include "sync/multistatus.h"
#include "sync/url.h"

#include <gtest/gtest.h>

namespace {

using vq::sync::k_dav;

// Checks the sync's text handling on fixed strings, with no server involved. The URL tests cover
// parsing, resolving an href against the request, telling loopback hosts apart and deciding
// whether a request may follow to another URL. The multistatus tests compare two spellings of one
// answer, then go through bodies that must be refused and status lines that may lack a code. Most
// are tables run in a loop, where a refused URL is compared as an empty string.
TEST(SyncUrl, HrefsResolveAgainstTheRequest)
{
    // The path ends in a slash, so relative hrefs start inside /alice/book/: "a.vcf" lands there,
    // while "../other/" first drops "book" and gives /alice/other/.
    auto base = vq::sync::parse_url("https://dav.example.org:8443/alice/book/");
    ASSERT_TRUE(base);
    struct Case {
        const char* href;
        const char* expected; // "" for refused
    };
    // An href starting with one slash keeps scheme, host and port 8443; one starting with two
    // keeps only the scheme, so the port is gone. Dot segments are worked out: in /x/./y/../z.vcf
    // the "." vanishes and ".." removes "y", leaving /x/z.vcf. A raw space is refused, not
    // escaped.
    const Case cases[] = {
        { "/alice/book/a.vcf", "https://dav.example.org:8443/alice/book/a.vcf" },
        { "a.vcf", "https://dav.example.org:8443/alice/book/a.vcf" },
        { "../other/", "https://dav.example.org:8443/alice/other/" },
        { "/x/./y/../z.vcf", "https://dav.example.org:8443/x/z.vcf" },
        { "https://other.example.org/p/", "https://other.example.org/p/" },
        { "//other.example.org/p/", "https://other.example.org/p/" },
        { "a b.vcf", "" },
        { "", "" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.href);
        auto u = vq::sync::resolve(*base, k.href);
        EXPECT_EQ(u ? u->text() : "", k.expected);
    }
}

TEST(SyncUrl, OnlyHttpAndHttpsUrlsWithAHostParse)
{
    struct Case {
        const char* text;
        const char* origin; // "" for refused
        const char* path;
        bool loopback;
    };
    // The scheme is lowered but the host keeps its spelling, a missing path becomes "/", and a
    // port that was written stays in the origin even when it is the default, as with 80. The
    // refused rows have user info, another scheme, an empty host, a port above 65535, a fragment,
    // or no scheme at all.
    const Case cases[] = {
        { "http://127.0.0.1:5232", "http://127.0.0.1:5232", "/", true },
        { "HTTPS://Dav.Example.org/dav/", "https://Dav.Example.org", "/dav/", false },
        { "http://[::1]:80/a", "http://[::1]:80", "/a", true },
        { "http://localhost/", "http://localhost", "/", true },
        { "http://127.9.8.7/", "http://127.9.8.7", "/", true },
        { "http://[::ffff:127.0.0.1]/", "http://[::ffff:127.0.0.1]", "/", true },
        // Names, whatever they look like, may lead anywhere.
        { "http://127.attacker.example/", "http://127.attacker.example", "/", false },
        { "http://127.0.0.1.example.org/", "http://127.0.0.1.example.org", "/", false },
        { "http://128.0.0.1/", "http://128.0.0.1", "/", false },
        { "http://user@host/", "", "", false },
        { "ftp://host/", "", "", false },
        { "http:///path", "", "", false },
        { "http://host:99999/", "", "", false },
        { "http://host/#frag", "", "", false },
        { "host/path", "", "", false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        auto u = vq::sync::parse_url(k.text);
        EXPECT_EQ(u ? u->origin() : "", k.origin);
        // The path and loopback values of the refused rows are fillers; this condition keeps them
        // from being compared.
        if (u) {
            EXPECT_EQ(u->path, k.path);
            EXPECT_EQ(u->loopback(), k.loopback);
        }
    }
    // Paths are compared after percent-decoding, so %20 equals a space and %3a a colon. Letter
    // case still counts: b.vcf and B.vcf are two cards.
    EXPECT_TRUE(vq::sync::same_path("/a%20b/C%3a.vcf", "/a b/C:.vcf"));
    EXPECT_FALSE(vq::sync::same_path("/a/b.vcf", "/a/B.vcf"));
}

// The addresses a connection reports: plain http goes only to those on the loopback interface.
TEST(SyncUrl, LoopbackAddressesAreThoseOfTheLoopbackInterface)
{
    // The whole 127 block counts, not just its first address, and an IPv4 address mapped into IPv6
    // is judged by the IPv4 part.
    for (const char* ip : { "127.0.0.1", "127.255.0.9", "::1", "::ffff:127.0.0.1" })
        EXPECT_TRUE(vq::sync::loopback_address(ip)) << ip;
    // Only numeric addresses can pass. "localhost" is loopback as a URL's host in the table above
    // but not here, since a connection reports a number, never a name.
    for (const char* ip : { "0.0.0.0", "10.0.0.1", "192.0.2.1", "::ffff:10.0.0.1", "fe80::1", "::", "", "localhost",
                            "127.attacker.example" })
        EXPECT_FALSE(vq::sync::loopback_address(ip)) << ip;
}

// The password goes on only to the origin the request was for: the same scheme, host and port.
TEST(SyncUrl, RequestsFollowOnlyToTheSameOrigin)
{
    // Mixed case on purpose: parse_url keeps the host's spelling, so may_follow itself has to
    // ignore case for the first row to pass.
    auto from = *vq::sync::parse_url("https://Dav.Example.org/alice/");
    struct Case {
        const char* to;
        bool follows;
    };
    // An unwritten https port means 443, so the second row is the same origin, while 8443 is not.
    // The fourth row changes only the scheme and host spelling, and the scheme alone is enough to
    // refuse it.
    const Case cases[] = {
        { "https://dav.example.org/other/", true },       { "https://dav.example.org:443/other/", true },
        { "https://dav.example.org:8443/alice/", false }, { "http://dav.example.org/alice/", false },
        { "https://other.example.org/alice/", false },
    };
    for (const Case& k : cases)
        EXPECT_EQ(vq::sync::may_follow(from, *vq::sync::parse_url(k.to)), k.follows) << k.to;
    // Each check changes one thing: first the port, 5232 to 5233, then the scheme on an unchanged
    // port. Going from http to https is refused too.
    auto plain = *vq::sync::parse_url("http://127.0.0.1:5232/");
    EXPECT_FALSE(vq::sync::may_follow(plain, *vq::sync::parse_url("http://127.0.0.1:5233/")));
    EXPECT_FALSE(vq::sync::may_follow(plain, *vq::sync::parse_url("https://127.0.0.1:5232/")));
}

TEST(SyncMultistatus, ReadsResponsesWhateverThePrefixes)
{
    // The first response splits its properties over two propstats, one 200 and one 404, and pads
    // its href with spaces that must be trimmed. The second has no propstat, only a status of its
    // own.
    const char* prefixed = R"(<?xml version="1.0"?>
<d:multistatus xmlns:d="DAV:" xmlns:card="urn:ietf:params:xml:ns:carddav">
 <d:response><d:href> /book/a.vcf </d:href>
  <d:propstat><d:prop><d:getetag>"e1"</d:getetag></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>
  <d:propstat><d:prop><card:address-data/></d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat>
 </d:response>
 <d:response><d:href>/book/gone.vcf</d:href><d:status>HTTP/1.1 404 Not Found</d:status></d:response>
 <d:sync-token>http://example.org/sync/7</d:sync-token>
</d:multistatus>)";
    // The same answer without prefixes or padding. It leaves address-data out altogether, so the
    // lookup below must give null both for a property reported as 404 and for one never mentioned.
    const char* default_ns =
        R"(<multistatus xmlns="DAV:"><response><href>/book/a.vcf</href><propstat><prop><getetag>"e1"</getetag></prop><status>HTTP/1.1 200 OK</status></propstat></response><response><href>/book/gone.vcf</href><status>HTTP/1.1 404 Not Found</status></response><sync-token>http://example.org/sync/7</sync-token></multistatus>)";
    for (const char* body : { prefixed, default_ns }) {
        auto m = vq::sync::parse_multistatus(body);
        ASSERT_TRUE(m.ok()) << m.status().message();
        ASSERT_EQ(m->responses.size(), 2u);
        EXPECT_EQ(m->responses[0].href, "/book/a.vcf");
        // The quotes belong to the etag and must be kept.
        EXPECT_EQ(m->responses[0].text(k_dav, "getetag"), "\"e1\"");
        EXPECT_EQ(m->responses[0].prop(vq::sync::k_carddav, "address-data"), nullptr); // its propstat said 404
        // 0 means the response had no status of its own; the 200 inside its propstat is not copied
        // up to it.
        EXPECT_EQ(m->responses[0].status, 0);
        EXPECT_EQ(m->responses[1].status, 404);
        EXPECT_EQ(m->sync_token, "http://example.org/sync/7");
    }
}

TEST(SyncMultistatus, RefusesWhatIsNoMultistatus)
{
    // Each body fails in its own way: empty, cut off, a different root, the right root name in a
    // foreign namespace, a response without an href, a DOCTYPE declaring an entity, and two roots.
    // All must give Trouble::protocol.
    const char* cases[] = {
        "",
        "<multistatus xmlns=\"DAV:\"><response>",
        "<html><body>hello</body></html>",
        "<multistatus xmlns=\"other:\"/>",
        "<multistatus xmlns=\"DAV:\"><response><status>HTTP/1.1 200 OK</status></response></multistatus>",
        "<!DOCTYPE m [<!ENTITY a \"aaaa\">]><multistatus xmlns=\"DAV:\">&a;</multistatus>",
        "<multistatus xmlns=\"DAV:\"/><multistatus xmlns=\"DAV:\"/>",
    };
    for (const char* body : cases) {
        SCOPED_TRACE(body);
        auto m = vq::sync::parse_multistatus(body);
        ASSERT_FALSE(m.ok());
        EXPECT_EQ(m.status().trouble(), vq::sync::Trouble::protocol);
    }
    // A hundred nested elements under a correct root, so neither the root's name nor its namespace
    // is the reason for refusal.
    std::string deep;
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    EXPECT_FALSE(vq::sync::parse_multistatus("<multistatus xmlns=\"DAV:\">" + deep).ok());
}

TEST(SyncMultistatus, StatusLinesGiveTheirCode)
{
    // The code must have three digits: "20" gives 0 just as a line with no code does, so callers
    // can take 0 as no status.
    EXPECT_EQ(vq::sync::status_code_of("HTTP/1.1 507 Insufficient Storage"), 507);
    EXPECT_EQ(vq::sync::status_code_of("HTTP/1.1 20"), 0);
    EXPECT_EQ(vq::sync::status_code_of("garbage"), 0);
}

} // namespace
