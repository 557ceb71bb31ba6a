// Sets the host time zone and the device locale for one test and puts them back afterwards.
#pragma once

#include "locale/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    }
    static void use(const char* zone, const char* locale)
    {
        setenv("TZ", zone, 1);
        tzset();
        vq::locale::set_device_locale(locale);
    }

private:
    std::optional<std::string> m_saved_tz;
};
