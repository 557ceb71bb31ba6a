// Two devices and one CardDAV server (a real Radicale): a contact made on one device shows on
// the other while Velquin runs there, when that device's sync brings it; Velquin follows the
// store's notifications and knows nothing of the sync.
#include "program_fixture.h"

#include "support/radicale_server.h"

#include <sys/stat.h>

namespace {

using namespace vq::test;

class SyncedDevice : public ProgramTest {};

TEST_F(SyncedDevice, AContactMadeOnOneDeviceShowsInVelquinOnTheOther)
{
    RadicaleServer server(file("radicale"));
    ASSERT_TRUE(server.running()) << server.log();
    write_file(file("password"), std::string(RadicaleServer::password) + "\n");
    chmod(file("password").c_str(), 0600);

    const std::string shared = vcard("Adams", "Ann", "+1 100") + vcard("Clark", "Carl", "+1 300");
    const std::string made_elsewhere = vcard("Baker", "Bea", "+1 200");
    make_device("device", shared); // Velquin runs here
    make_device("phone");
    make_device("reference", shared + made_elsewhere);
    for (const char* on : { "device", "phone" })
        tool({ "sync", "account", server.url(), "--user", RadicaleServer::user, "--password-file", file("password") },
             on);
    tool({ "sync", "--once" }, "device");
    tool({ "sync", "--once" }, "phone");
    write_file(file("new.vcf"), made_elsewhere);
    tool({ "contacts", "import", file("new.vcf") }, "phone");
    tool({ "sync", "--once" }, "phone");

    Process running = start("idle\nshot " + file("before.png") + "\nsleep 3000\nshot " + file("after.png") + "\n");
    ASSERT_TRUE(wait_for_shot("before"));
    EXPECT_EQ(tool({ "sync", "--once" }, "device"),
              "synced: 1 from the server, 0 to the server, 0 deleted here, 0 deleted on the server, 0 conflicts\n");
    ASSERT_EQ(finish(running), 0);

    auto reference = shots("idle\nshot @ref\n", {}, "reference");
    EXPECT_GT(differing(shot("before"), reference[0], kListArea), 1000);
    EXPECT_EQ(differing(shot("after"), reference[0], kListArea), 0);
}

} // namespace
