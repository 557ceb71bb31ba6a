// Stores stay inside the device root the platform was given: a store file, or a link at a
// store's name, that leads out of it is refused and the store it leads to is left alone.
#include "support/child_process.h"
#include "support/device_fixture.h"

#include <platform/cedb.h>
#include <platform/shell.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// Makes the stores of a device in `folder`, as the user's own device would hold them; its
// connections close with the process, so the files stay as they are afterwards.
vq::test::RegisterChildRole make_device_role("device_store.make", [](const std::string& folder) {
    vq::fs::set_device_root(folder);
    CEGUID volume;
    std::u16string name = u"pim.vol";
    bool made = RegistrySetDWORD(HKEY_CURRENT_USER, u"Mine", u"Value", 7) == S_OK &&
                CeMountDBVolEx(&volume, name.data(), nullptr, OPEN_ALWAYS);
    return made ? 0 : 1;
});

// Every file of `folder` with its bytes.
std::map<std::string, std::string> contents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = vq::test::read_file(entry.path().string());
    return files;
}

class DeviceStore : public DeviceTest {
protected:
    std::string other_device()
    {
        std::string other = m_dir.file("other");
        fs::create_directories(other);
        EXPECT_EQ(vq::test::run_child("device_store.make", other), 0);
        return other;
    }
};

} // namespace

TEST_F(DeviceStore, LinksOutOfTheDeviceRootAreRefused)
{
    std::string other = other_device();
    auto before = contents(other);
    fs::create_symlink(other + "/registry.db", root() + "/registry.db");
    fs::create_symlink(other + "/pim.vol", root() + "/pim.vol");

    DWORD v = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"Mine", u"Value", &v), HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED));
    EXPECT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"Mine", u"Value", 8), HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED));
    CEGUID guid;
    std::u16string name = u"pim.vol";
    EXPECT_FALSE(CeMountDBVolEx(&guid, name.data(), nullptr, OPEN_EXISTING));
    EXPECT_TRUE(contents(other) == before) << "the other device's stores changed";
}

TEST_F(DeviceStore, VolumeOutsideTheDeviceRootIsRefused)
{
    // The program's own folder is a mount of the device's paths, but no place for a store.
    CEGUID guid;
    std::u16string name = u"\\Program Files\\Velquin\\calls.vol";
    EXPECT_FALSE(CeMountDBVolEx(&guid, name.data(), nullptr, OPEN_ALWAYS));
    EXPECT_FALSE(fs::exists(app() + "/calls.vol"));
}

TEST_F(DeviceStore, LinkThatStaysInsideTheDeviceRootIsFollowed)
{
    fs::create_directories(root() + "/stores");
    vq::fs::set_device_root(root() + "/stores");
    ASSERT_EQ(RegistrySetDWORD(HKEY_CURRENT_USER, u"K", u"v", 5), S_OK);
    vq::fs::set_device_root(root());
    fs::create_symlink("stores/registry.db", root() + "/registry.db");
    DWORD v = 0;
    EXPECT_EQ(RegistryGetDWORD(HKEY_CURRENT_USER, u"K", u"v", &v), S_OK);
    EXPECT_EQ(v, 5u);
}
