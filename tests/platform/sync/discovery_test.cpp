// Finding the address book from what a user types, and a clear error for each way of getting
// it wrong: the password, the URL, a certificate that does not verify, a server that is no
// CardDAV server.
#include "sync_fixture.h"

#include "support/http_stub.h"

namespace {

using vq::sync::Trouble;
using vq::test::HttpStub;
using vq::test::RadicaleServer;
using vq::test::SyncTest;

// Runs address book discovery end to end, from a typed URL to a found book or a failed status.
// discover() parses the URL first and returns early when that fails, so no client is built for
// such a URL; otherwise the credentials and CA file go into an HttpClient, a Dav works on top of
// it, and find_address_book does the search. One test reads the book found, another matches each
// failure's Trouble and message against a table, and the last repeats one discovery with and
// without a trusted certificate. The stub servers are locals of their test and must outlive the
// requests made to them.
vq::sync::Result<vq::sync::FoundBook> discover(const std::string& url,
                                               const std::string& password = RadicaleServer::password,
                                               const std::string& ca_file = "")
{
    auto parsed = vq::sync::account_url(url);
    if (!parsed.ok())
        return parsed.status();
    vq::sync::HttpClient http({ RadicaleServer::user, password }, ca_file);
    vq::sync::Dav dav(http);
    return vq::sync::find_address_book(dav, parsed.value());
}

TEST_F(SyncTest, ServerRootPrincipalAndBookUrlAllLeadToOneBook)
{
    // This run has to come first: it is the one expected to create the book, and its URL is both
    // the loop's third input and the value each later result is compared with.
    auto made = discover(m_server.url());
    ASSERT_TRUE(made.ok()) << made.status().message();
    EXPECT_TRUE(made->created);
    EXPECT_EQ(made->name, "Contacts");
    for (const std::string& given :
         std::vector<std::string> { m_server.url(), m_server.url() + "alice/", made->url.text() }) {
        SCOPED_TRACE(given);
        auto found = discover(given);
        ASSERT_TRUE(found.ok()) << found.status().message();
        EXPECT_EQ(found->url.text(), made->url.text());
        EXPECT_FALSE(found->created);
    }
}

TEST_F(SyncTest, EachWrongSetUpSaysWhatIsWrong)
{
    // Gives the same page for any method, so a PROPFIND gets 200 and HTML where a 207 with XML is
    // expected; the message has to name both.
    HttpStub web_page([](const vq::test::HttpExchange&) {
        return HttpStub::answer(200, "text/html", "<html><body>Welcome</body></html>");
    });
    // The status, content type and XML are all in order here, but the only resource is a plain
    // collection, with neither a principal nor an address book. The failure must therefore come
    // from what the answer says.
    HttpStub plain_webdav([](const vq::test::HttpExchange& r) {
        return HttpStub::answer(
            207, "application/xml",
            "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/</href><propstat><prop>"
            "<resourcetype><collection/></resourcetype></prop><status>HTTP/1.1 200 OK</status></propstat>"
            "</response></multistatus>");
    });
    // A principal on another host would be sent the password; 127.0.0.2 is this machine, but
    // another host by name, and nothing listens there.
    std::string elsewhere_href = "http://127.0.0.2:" + std::to_string(vq::test::free_loopback_port()) + "/alice/";
    // The lambda captures by reference and reads elsewhere_href at each request, so the string
    // must be declared before the stub and stay unchanged.
    HttpStub elsewhere([&](const vq::test::HttpExchange&) {
        return HttpStub::answer(
            207, "application/xml",
            "<?xml version=\"1.0\"?><multistatus xmlns=\"DAV:\"><response><href>/</href><propstat><prop>"
            "<resourcetype><collection/></resourcetype><current-user-principal><href>" +
                elsewhere_href +
                "</href></current-user-principal></prop><status>HTTP/1.1 200 OK</status></propstat>"
                "</response></multistatus>");
    });
    // Another port of the same host is another server: it gets no request, and no password.
    HttpStub other_port(
        [](const vq::test::HttpExchange&) { return HttpStub::answer(207, "application/xml", "<multistatus/>"); });
    // Needs other_port to exist already, as its URL goes into the Location header. The zero length
    // and the closed connection tell the client that no body follows.
    HttpStub redirecting([&](const vq::test::HttpExchange&) {
        return "HTTP/1.1 301 Moved\r\nLocation: " + other_port.url() +
               "dav/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    });
    // Cut off inside the root's start tag: status and type are right, so only reading the XML can
    // fail, which gives Trouble::protocol and not not_carddav.
    HttpStub garbage(
        [](const vq::test::HttpExchange&) { return HttpStub::answer(207, "application/xml", "<multistatus"); });
    std::string closed = "http://127.0.0.1:" + std::to_string(vq::test::free_loopback_port()) + "/";
    struct Case {
        std::string url;
        std::string password;
        Trouble trouble;
        std::string says;
    };
    // The https row speaks TLS to the fixture's plain http port, so the handshake itself fails.
    // The two plain http rows with host names expect config, not network: the URL is turned down
    // for what it is, not because a connection failed. One of those names starts like a loopback
    // address, yet it is still a name.
    const Case cases[] = {
        { m_server.url(), "wrong", Trouble::auth, "refused the user name or password (HTTP 401)" },
        { m_server.url() + "alice/nothing-here/", RadicaleServer::password, Trouble::not_found, "no such address" },
        { closed, RadicaleServer::password, Trouble::network, "cannot reach" },
        { web_page.url(), RadicaleServer::password, Trouble::not_carddav,
          "is not a CardDAV server: PROPFIND was answered with HTTP 200 text/html" },
        { plain_webdav.url(), RadicaleServer::password, Trouble::not_carddav, "has no CardDAV address book" },
        { garbage.url(), RadicaleServer::password, Trouble::protocol, "XML cannot be read" },
        { elsewhere.url(), RadicaleServer::password, Trouble::config, "principal on another server" },
        { "https://127.0.0.1:" + std::to_string(m_server.port()) + "/", RadicaleServer::password, Trouble::tls,
          "no TLS connection" },
        { "http://contacts.example.org/", RadicaleServer::password, Trouble::config, "password in the clear" },
        { "http://127.attacker.example/", RadicaleServer::password, Trouble::config, "password in the clear" },
        { redirecting.url(), RadicaleServer::password, Trouble::config,
          "is redirected to " + other_port.url() + "dav/, another server" },
        { "ftp://127.0.0.1/", RadicaleServer::password, Trouble::config, "not an http or https URL" },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.url);
        auto found = discover(k.url, k.password);
        // An ASSERT leaves the whole test, so one unexpected success also skips the remaining rows
        // and the request count after the loop.
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.status().trouble(), k.trouble) << found.status().message();
        EXPECT_NE(found.status().message().find(k.says), std::string::npos) << found.status().message();
        // Here npos is the wanted result, the reverse of the check before it: this text must be
        // absent from the message in every row.
        EXPECT_EQ(found.status().message().find("correct horse"), std::string::npos);
    }
    // Checked after the loop so that the redirecting row has run. Zero shows the redirect was
    // refused before a request went out, not after an answer came back.
    EXPECT_EQ(other_port.requests(), 0);
}

TEST(SyncTls, CertificateIsVerifiedUnlessTheAccountTrustsItsAuthority)
{
    // Declared first, so destroyed last: the server keeps its files in this directory and has to
    // be gone before it.
    vq::test::TempDir dir;
    RadicaleServer::Tls tls;
    // Fills in tls, which the server is then built from, so it must succeed first. On failure the
    // log in the same directory is printed.
    ASSERT_TRUE(vq::test::make_test_certificate(dir.path(), tls)) << vq::test::read_file(dir.file("openssl.log"));
    RadicaleServer server(dir.file("radicale"), tls);
    ASSERT_TRUE(server.running()) << server.log();

    // Leaves ca_file at its default, so nothing vouches for the test certificate. The message
    // tells this failure from the table's "no TLS connection", which has the same Trouble.
    auto refused = discover(server.url());
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.status().trouble(), Trouble::tls) << refused.status().message();
    EXPECT_NE(refused.status().message().find("certificate does not verify"), std::string::npos)
        << refused.status().message();

    // Same server and password as before; only the CA file differs, and it is the server's own
    // certificate.
    auto trusted = discover(server.url(), RadicaleServer::password, tls.certificate);
    ASSERT_TRUE(trusted.ok()) << trusted.status().message();
    EXPECT_EQ(trusted->url.scheme, "https");
}

} // namespace
