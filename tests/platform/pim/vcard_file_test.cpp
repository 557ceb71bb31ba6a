// PimImportVCardFile: a host file's cards saved together, those with a line left out and those
// refused counted, nothing saved when the file cannot be read or the store refuses.
#include "pim_fixture.h"

#include "support/temp_dir.h"

#include <filesystem>

using namespace vq::test;

namespace {

// Two whole cards, one with a malformed line (9), one with nothing to keep (from line 15).
const char k_two_good_one_bad[] =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Berg;Anna\r\nTEL;TYPE=CELL:+49 170 1\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Broken;Card\r\nno colon here\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Ann\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nobody\r\nEND:VCARD\r\n";

// Gives each test two helpers: host() turns a name into a path inside m_dir, and import() runs the
// call on that path. The tests compare the HRESULT and the counters with names(), so both the
// report and what is really in the store are checked.
class VCardFile : public PimTest {
protected:
    std::u16string host(const std::string& name)
    {
        // Every byte becomes one UTF-16 unit, so the path comes out right as long as it is ASCII.
        std::string path = m_dir.file(name);
        return std::u16string(path.begin(), path.end());
    }
    HRESULT import(const std::u16string& path, PIMVCARDIMPORT& result)
    {
        // The size must be set before the call. The 99s make a counter the call leaves untouched
        // show up, so a 0 expected later has to have been written.
        result = PIMVCARDIMPORT { sizeof(PIMVCARDIMPORT), 99, 99, 99, 99 };
        return PimImportVCardFile(path.c_str(), &result);
    }
};

TEST_F(VCardFile, CardsAreSavedAndWhatWasLeftOutCounted)
{
    write_file(m_dir.file("in.vcf"), k_two_good_one_bad);
    PIMVCARDIMPORT result;
    EXPECT_EQ(import(host("in.vcf"), result), S_FALSE);
    EXPECT_EQ(result.cImported, 3u);
    EXPECT_EQ(result.cWithWarnings, 1u);
    EXPECT_EQ(result.cSkipped, 1u);
    EXPECT_EQ(result.uFirstSkippedLine, 15u);
    EXPECT_EQ(names(), (std::vector<std::u16string> { u"Berg, Anna", u"Broken, Card", u"Lee, Ann" }));

    // Bare LF line ends and another version, in a card with nothing left out, so S_OK instead of
    // S_FALSE. The store keeps the earlier three names and this one makes four.
    write_file(m_dir.file("one.vcf"), "BEGIN:VCARD\nVERSION:4.0\nFN:Zed\nN:Zed;;;;\nEND:VCARD\n");
    EXPECT_EQ(import(host("one.vcf"), result), S_OK);
    EXPECT_EQ(result.cImported, 1u);
    EXPECT_EQ(result.cSkipped, 0u);
    EXPECT_EQ(result.cWithWarnings, 0u);
    EXPECT_EQ(result.uFirstSkippedLine, 0u);
    EXPECT_EQ(names().size(), 4u);
}

TEST_F(VCardFile, WhatCannotBeReadSavesNothing)
{
    std::filesystem::create_directories(m_dir.file("folder.vcf"));
    PIMVCARDIMPORT result;
    for (const char* name : { "absent.vcf", "folder.vcf" }) {
        EXPECT_EQ(import(host(name), result), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)) << name;
        EXPECT_EQ(result.cImported, 0u) << name;
    }
    // result still has the size import() gave it, so here only the path can be what is refused.
    EXPECT_EQ(PimImportVCardFile(u"", &result), E_INVALIDARG);
    EXPECT_EQ(PimImportVCardFile(nullptr, &result), E_INVALIDARG);
    EXPECT_EQ(PimImportVCardFile(host("absent.vcf").c_str(), nullptr), E_INVALIDARG);
    // A size four bytes short is refused before the path is looked at: the file is absent, yet the
    // answer is not ERROR_FILE_NOT_FOUND.
    PIMVCARDIMPORT old_size { sizeof(PIMVCARDIMPORT) - 4, 0, 0, 0, 0 };
    EXPECT_EQ(PimImportVCardFile(host("absent.vcf").c_str(), &old_size), E_INVALIDARG);
    EXPECT_TRUE(names().empty());
}

TEST_F(VCardFile, StoreThatRefusesKeepsNoneOfTheFile)
{
    write_file(m_dir.file("in.vcf"), k_two_good_one_bad);
    // The device folder is a file: the store cannot be opened.
    app->Logoff();
    std::filesystem::remove_all(root());
    write_file(root(), "not a folder");
    PIMVCARDIMPORT result;
    HRESULT hr = import(host("in.vcf"), result);
    EXPECT_TRUE(FAILED(hr)) << std::hex << hr;
    // The file itself is readable and has three cards worth keeping, so the count tells what was
    // saved, not what was read.
    EXPECT_EQ(result.cImported, 0u);
    std::filesystem::remove(root());
    // The plain file has to be gone before a folder can take its name, and Logon needs that folder
    // to open a store again.
    std::filesystem::create_directories(root());
    ASSERT_EQ(app->Logon(nullptr), S_OK);
    EXPECT_TRUE(names().empty());
}

} // namespace
