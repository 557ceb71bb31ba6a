// A device root and an application folder of their own for each test.
#pragma once

#include "fs/device.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(root());
        std::filesystem::create_directories(app());
        vq::fs::set_device_root(root());
        vq::fs::set_app_folder(app());
    }

    std::string root() const { return m_dir.file("device"); }
    std::string app() const { return m_dir.file("app"); }

    vq::test::TempDir m_dir;
};
