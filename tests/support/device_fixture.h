// A device root, an application folder and a user's folder of their own for each test.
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
        vq::fs::set_user_folder(user());
    }

    std::string root() const { return m_dir.file("device"); }
    std::string app() const { return m_dir.file("app"); }
    // Not made: a user has no folder of the program's until they add something to it.
    std::string user() const { return m_dir.file("user"); }

    vq::test::TempDir m_dir;
};
