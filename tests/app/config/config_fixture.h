// A device with an application folder of its own, settings written to its registry, and
// language and skin files written next to the program as a user would copy them.
#pragma once

#include "support/device_fixture.h"

#include "config/AppSettings.h"

#include <platform/shell.h>

#include <fstream>
#include <string>

class ConfigTest : public DeviceTest {
protected:
    void set(const char16_t* name, const char16_t* text)
    {
        ASSERT_EQ(RegistrySetString(HKEY_LOCAL_MACHINE, SETTINGS_KEY, name, text), S_OK);
    }
    void set(const char16_t* name, DWORD value)
    {
        ASSERT_EQ(RegistrySetDWORD(HKEY_LOCAL_MACHINE, SETTINGS_KEY, name, value), S_OK);
    }
    // Writes `bytes` to a file below the application folder ("Language/Test.vql"), or below
    // another folder given as `base`.
    void write(const std::string& relative, const std::string& bytes, const std::string& base = "")
    {
        std::string path = (base.empty() ? app() : base) + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
};
