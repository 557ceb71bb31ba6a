// Sets the host time zone and the device locale for one test, on a device of its own without a
// registry, and puts them back afterwards.
#pragma once

#include "fs/device.h"
#include "locale/settings.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vq::fs::set_device_root(m_device.path());
        if (const char* tz = std::getenv("TZ"))
            m_saved_tz = tz;
    }
    void TearDown() override
    {
        if (m_saved_tz)
            setenv("TZ", m_saved_tz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        vq::locale::set_device_locale("");
        vq::locale::set_device_code_page(0);
        vq::fs::set_device_root("");
    }
    static void use(const char* zone, const char* locale)
    {
        setenv("TZ", zone, 1);
        tzset();
        vq::locale::set_device_locale(locale);
    }

private:
    vq::test::TempDir m_device;
    std::optional<std::string> m_saved_tz;
};
