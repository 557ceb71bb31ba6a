// Devices syncing with one real Radicale server: each device a folder of its own, its account
// pointing at the server's address book (found once, as `vqdevice sync account` finds it),
// contacts made, changed and read through the contact store.
#pragma once

#include "base/utf.h"
#include "fs/device.h"
#include "pim/records.h"
#include "support/radicale_server.h"
#include "sync/account.h"
#include "sync/discovery.h"
#include "sync/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace vq::test {

class SyncTest : public ::testing::Test {
protected:
    SyncTest()
        : m_server(m_dir.file("radicale"))
    {
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_server.running()) << m_server.log();
        write_file(password_file(), std::string(RadicaleServer::password) + "\n");
        chmod(password_file().c_str(), 0600);
    }

    std::string password_file() const { return m_dir.file("password"); }

    // An account on `url` (the server's root unless given) whose address book is found now.
    sync::Account account(const std::string& url = "")
    {
        sync::Account a;
        a.url = url.empty() ? m_server.url() : url;
        a.user = RadicaleServer::user;
        a.password_file = password_file();
        sync::HttpClient http({ a.user, RadicaleServer::password }, "");
        sync::Dav dav(http);
        auto found = sync::find_address_book(dav, *sync::parse_url(a.url));
        EXPECT_TRUE(found.ok()) << found.status().message();
        if (found.ok())
            a.book = found->url.text();
        return a;
    }

    // Switches the process to device `name` (made on first use).
    void on(const std::string& name)
    {
        std::string root = m_dir.file("device-" + name);
        std::filesystem::create_directories(root);
        vq::fs::set_device_root(root);
    }

    std::shared_ptr<store::Store> pim()
    {
        auto db = vq::pim::open_pim();
        EXPECT_TRUE(db.ok()) << db.status().message();
        return db.ok() ? db.value() : nullptr;
    }

    sync::Status sync(const std::string& device, const sync::Account& a, sync::SyncReport* report = nullptr,
                      sync::SyncOptions options = {})
    {
        on(device);
        sync::SyncReport local;
        return sync::sync_account(a, options, report ? *report : local);
    }

    static vq::pim::Contact person(const std::u16string& first, const std::u16string& last,
                                   const std::u16string& mobile)
    {
        vq::pim::Contact c;
        c[vq::pim::Field::first_name] = first;
        c[vq::pim::Field::last_name] = last;
        c[vq::pim::Field::mobile] = mobile;
        return c;
    }

    CEOID add(const std::string& device, const std::u16string& first, const std::u16string& last,
              const std::u16string& mobile)
    {
        return add(device, person(first, last, mobile));
    }

    CEOID add(const std::string& device, vq::pim::Contact c)
    {
        on(device);
        EXPECT_TRUE(vq::pim::save_contact(*pim(), c, nullptr).ok());
        return c.oid;
    }

    void change(const std::string& device, CEOID oid, vq::pim::Field f, const std::u16string& value)
    {
        on(device);
        auto c = vq::pim::load_contact(*pim(), oid);
        ASSERT_TRUE(c.ok()) << c.status().message();
        c.value()[f] = value;
        ASSERT_TRUE(vq::pim::save_contact(*pim(), c.value(), nullptr).ok());
    }

    void remove(const std::string& device, CEOID oid)
    {
        on(device);
        ASSERT_TRUE(vq::pim::delete_contact(*pim(), oid).ok());
    }

    // The device's contacts as "file-as | mobile | categories", sorted.
    std::vector<std::string> contacts(const std::string& device)
    {
        on(device);
        std::vector<std::string> rows;
        auto all = vq::pim::list_contacts(*pim(), {});
        EXPECT_TRUE(all.ok());
        if (!all.ok())
            return rows;
        for (const auto& c : all.value())
            rows.push_back(utf8(c[vq::pim::Field::file_as]) + " | " + utf8(c[vq::pim::Field::mobile]) + " | " +
                           utf8(c[vq::pim::Field::categories]));
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The oid of the device's contact with this file-as name; 0 when there is none.
    CEOID find(const std::string& device, const std::u16string& file_as)
    {
        on(device);
        auto all = vq::pim::list_contacts(*pim(), {});
        for (const auto& c : all.ok() ? all.value() : std::vector<vq::pim::Contact> {})
            if (c[vq::pim::Field::file_as] == file_as)
                return c.oid;
        return 0;
    }

    static std::string utf8(const std::u16string& s) { return vq::base::utf16_to_utf8(s); }

    TempDir m_dir;
    RadicaleServer m_server;
};

} // namespace vq::test
