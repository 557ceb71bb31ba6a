// The device's registry chooses the code page and the user's locale; a device without a registry
// keeps the defaults and gets none made by asking.
#include "locale_fixture.h"
#include "support/device_fixture.h"

#include <platform/locale.h>
#include <platform/shell.h>

#include <filesystem>

class DeviceLocale : public DeviceTest {
protected:
    void TearDown() override
    {
        vq::locale::set_device_locale("");
        vq::locale::set_device_code_page(0);
    }
};

TEST_F(DeviceLocale, RegistryValuesChooseCodePageAndLocale)
{
    ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, u"System\\Locale", u"ACP", 1250), S_OK);
    ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, u"System\\Locale", u"UserLocale", u"de_DE"), S_OK);
    EXPECT_EQ(GetACP(), 1250u);
    WCHAR out[4] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xb9", 1, out, 4), 1);
    EXPECT_EQ(out[0], u'\u0105');
    SYSTEMTIME st { 2026, 7, 0, 15, 21, 7, 0, 0 };
    WCHAR text[32];
    ASSERT_GT(GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, text, 32), 0);
    EXPECT_EQ(std::u16string(text), u"21:07");
    // A setting made in the process comes first.
    vq::locale::set_device_code_page(1252);
    EXPECT_EQ(GetACP(), 1252u);
}

TEST_F(DeviceLocale, NoRegistryKeepsTheDefaultCodePage)
{
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_FALSE(std::filesystem::exists(root() + "/registry.db"));
}
