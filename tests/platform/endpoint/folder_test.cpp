// The endpoint folder: where it is, when it is refused, and which of its entries are endpoints.
#include "fakes.h"
#include "support/temp_dir.h"

#include "wm/remote/folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vq::wm::remote;

TEST(EndpointFolder, DefaultFolderFollowsXdgRuntimeDir)
{
    // The user id keeps the fallback folders of different users in the shared /tmp apart.
    std::string fallback = "/tmp/velquin-" + std::to_string(getuid());
    struct Case {
        const char* runtime; // null: unset
        std::string folder;
    } cases[] = {
        { "/run/user/1000", "/run/user/1000/velquin" },
        { nullptr, fallback },
        { "", fallback },
        { "relative/dir", fallback },
    };
    for (const auto& c : cases) {
        // Unset and empty are different states of the variable, so null needs unsetenv. Both must
        // lead to the fallback, as must a relative path.
        if (c.runtime)
            setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(default_folder(), c.folder) << (c.runtime ? c.runtime : "unset");
    }
}

TEST(EndpointFolder, MissingFolderIsCreatedPrivate)
{
    vq::test::TempDir temp;
    std::string path = temp.path() + "/velquin";
    // With this mask a folder created with mode 0777 would end up 0755, so the 0700 checked below
    // has to come from the function itself and not from a strict mask in the environment.
    umask(022);
    ASSERT_TRUE(open_private_folder(path));
    struct stat st {};
    // lstat does not follow links, so this proves a real folder stands at the path.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(open_private_folder(path)); // and accepted again once it exists
}

TEST(EndpointFolder, FolderOthersCouldUseIsRefused)
{
    vq::test::TempDir temp;
    const std::string base = temp.path();
    ASSERT_EQ(mkdir((base + "/target").c_str(), 0700), 0);
    struct Case {
        const char* what;
        std::function<std::string()> make;
        const char* reason; // in the refusal, which also names the folder
    } cases[] = {
        { "group may enter",
          [&] {
              std::string p = base + "/g";
              mkdir(p.c_str(), 0750);
              // mkdir's mode is cut by the umask while chmod's is not. Under a mask of 077 the
              // 0701 folder below would become an acceptable 0700 without its chmod.
              chmod(p.c_str(), 0750);
              return p;
          },
          "mode 0750" },
        { "others may enter",
          [&] {
              std::string p = base + "/o";
              mkdir(p.c_str(), 0701);
              chmod(p.c_str(), 0701);
              return p;
          },
          "mode 0701" },
        { "others may write",
          [&] {
              std::string p = base + "/w";
              mkdir(p.c_str(), 0777);
              // The sticky bit is set too, and the refusal must show it: the mode is reported as
              // 1777, not 0777.
              chmod(p.c_str(), 01777);
              return p;
          },
          "mode 1777" },
        { "symbolic link to a private folder",
          [&] {
              std::string p = base + "/link";
              // The target is a 0700 folder that would pass by itself, so only the link can be the
              // reason for refusing.
              symlink((base + "/target").c_str(), p.c_str());
              return p;
          },
          "not a folder" },
        { "plain file",
          [&] {
              std::string p = base + "/file";
              close(open(p.c_str(), O_CREAT | O_WRONLY, 0600));
              return p;
          },
          "not a folder" },
        { "parent missing", [&] { return base + "/none/velquin"; }, "No such file" },
    };
    for (const auto& c : cases) {
        // The entry is created here, before the folder is opened; `why` starts empty, so its text
        // can come only from this refusal.
        std::string path = c.make(), why;
        EXPECT_FALSE(open_private_folder(path, &why)) << c.what;
        EXPECT_NE(why.find(path), std::string::npos) << c.what << ": " << why;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    }
}

TEST(EndpointFolder, FolderOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give the folder away";
    vq::test::TempDir temp;
    std::string path = temp.path() + "/velquin";
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    // The mode stays 0700, so the owner is the only thing wrong. Root could use the folder
    // regardless, so the refusal needs an explicit owner check.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(open_private_folder(path));
}

TEST(EndpointFolder, OnlyPidNamedSocketsAreListed)
{
    vq::test::TempDir temp;
    // These are plain files, so entries are judged by name alone. A name counts only if it is a
    // positive number that fits a pid, without leading zero or sign, followed by exactly ".sock".
    for (const char* name : { "12.sock", "7.sock", "40.sock", "0.sock", "012.sock", "12.sock.new", "abc.sock", "12",
                              ".sock", "99999999999999.sock", "-5.sock", "5x.sock" })
        close(open((temp.path() + "/" + name).c_str(), O_CREAT | O_WRONLY, 0600));
    // 40.sock exists but is left out, because 40 is passed as the pid to skip. The order is
    // numeric: as text, "12" would come before "7".
    EXPECT_EQ(list_endpoints(temp.path(), 40), (std::vector<pid_t> { 7, 12 }));
    EXPECT_EQ(socket_path(temp.path(), 40), temp.path() + "/40.sock");
}
