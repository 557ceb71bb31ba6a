// Opening a vCard file as a desktop file manager does: velquin started with the file (or a second
// launch handing it to the running copy) asks with its own message box, imports on "Yes" as the
// device tool would, says what went wrong when something did, and shows the contacts tab with the
// imported contacts.
#include "program_fixture.h"
#include "script_steps.h"

#include "support/lines.h"

#include <algorithm>

namespace {

using namespace vq::test;
namespace fs = std::filesystem;

const std::string kCard = vcard("Zzyzx", "Quentin", "+1 555 0100");
const std::string kOtherCard = vcard("Ybarra", "Yolanda", "+1 555 0101");
// A card the store cannot keep: a malformed line costs only itself, but nothing names this one.
const std::string kBadCard = "BEGIN:VCARD\r\nVERSION:3.0\r\nno colon on this line\r\nEND:VCARD\r\n";

// The buttons of the program's message box, tapped: a question's Yes and No, a notice's OK.
const std::string kYesButton = box_button(2, 0), kNoButton = box_button(2, 1), kOkButton = box_button(0, 0);

class VcardOpen : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        working_folder = m_dir.path(); // files named without a folder are the test's
    }

    // The file-as names the device tool lists, in the store's order.
    std::vector<std::string> contacts(const std::string& on)
    {
        std::vector<std::string> names;
        for (const std::string& line : lines_of(tool({ "contacts", "list" }, on)))
            names.push_back(fields_of(line).at(1));
        return names;
    }

    // The contacts tab of a device the device tool imported `cards` into, as the program shows it.
    Image imported_by_the_tool(const std::string& cards)
    {
        std::string on = "reference" + std::to_string(m_references++);
        make_device(on, cards);
        return shots("idle\nshot @" + on + "\n", { "-contacts" }, on)[0];
    }

    // A message box is up: the window behind it shows dimmed (the header is light in this skin).
    static bool box_up(const Image& image)
    {
        const auto& p = image.at(60, kStatusBar + 4);
        return std::max({ p.r, p.g, p.b }) < 64;
    }

    int m_references = 0;
};

TEST_F(VcardOpen, EachFileIsAskedAboutAndImportedOnYes)
{
    struct Case {
        const char* name;
        std::vector<std::string> files; // written with kCard and kOtherCard in turn
        std::vector<std::string> answers;
        std::vector<std::string> imported;
        std::string cards; // what the device tool imports for the same result
    } cases[] = {
        { "yes", { "My Card.vcf" }, { kYesButton }, { "Zzyzx, Quentin" }, kCard },
        { "no", { "My Card.vcf" }, { kNoButton }, {}, "" },
        { "two files, the first refused",
          { "a.VCF", "b.vcard" },
          { kNoButton, kYesButton },
          { "Ybarra, Yolanda" },
          kOtherCard },
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string on = "device" + std::to_string(n);
        make_device(on);
        std::vector<std::string> args = { "-calls" };
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            write_file(file(c.files[i]), i == 0 ? kCard : kOtherCard);
            args.push_back(c.files[i]); // relative to the folder the program starts in
        }
        std::string script = "idle\n";
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            script += "shot @ask" + std::to_string(n) + "_" + std::to_string(i) + "\n" + c.answers[i] + "idle\n";
        script += "shot @end" + std::to_string(n) + "\n";
        std::vector<Image> images = shots(script, args, on);
        ASSERT_EQ(images.size(), c.answers.size() + 1) << c.name;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            EXPECT_TRUE(box_up(images[i])) << c.name << ": question " << i;
        const Image& after = images.back();
        EXPECT_FALSE(box_up(after)) << c.name;
        EXPECT_EQ(contacts(on), c.imported) << c.name;
        if (c.imported.empty())
            EXPECT_EQ(shown_tab(after), TAB_CALLS) << c.name << ": nothing imported, the tab stays";
        else
            EXPECT_EQ(differing(after, imported_by_the_tool(c.cards), kBelowStatusBar), 0)
                << c.name << ": the contacts tab shows what the device tool's import shows";
        ++n;
    }
}

TEST_F(VcardOpen, WhatCouldNotBeImportedIsSaidAndTheRestKept)
{
    struct Case {
        const char* name;
        std::string bytes; // empty: no such file
        std::vector<std::string> imported;
    } cases[] = {
        { "a bad card among good ones", kCard + kBadCard + kOtherCard, { "Ybarra, Yolanda", "Zzyzx, Quentin" } },
        { "no such file", "", {} },
        { "no cards", "just some text\r\n", {} },
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string on = "device" + std::to_string(n);
        make_device(on);
        std::string name = "in" + std::to_string(n) + ".vcf";
        if (!c.bytes.empty())
            write_file(file(name), c.bytes);
        std::vector<Image> images = shots("idle\n" + kYesButton + "idle\nshot @notice" + std::to_string(n) + "\n" +
                                              kOkButton + "idle\nshot @end" + std::to_string(n) + "\n",
                                          { "-calls", file(name) }, on);
        ASSERT_EQ(images.size(), 2u) << c.name;
        EXPECT_TRUE(box_up(images[0])) << c.name << ": a notice says what happened";
        EXPECT_FALSE(box_up(images[1])) << c.name;
        EXPECT_EQ(contacts(on), c.imported) << c.name;
        EXPECT_EQ(shown_tab(images[1]), c.imported.empty() ? TAB_CALLS : TAB_CONTACTS) << c.name;
        ++n;
    }
}

TEST_F(VcardOpen, SecondLaunchHandsItsFileToTheRunningCopy)
{
    make_device("device");
    // The second launch starts in another folder and names the file relative to it.
    fs::create_directories(file("elsewhere"));
    write_file(file("elsewhere/My Card.vcf"), kCard);
    Process first = start("idle\nshot " + file("ready.png") + "\nsleep 2500\nshot " + file("asked.png") + "\n" +
                              kYesButton + "idle\nshot " + file("after.png") + "\n",
                          { "-calls" });
    ASSERT_TRUE(wait_for_shot("ready"));
    EXPECT_FALSE(box_up(shot("ready")));
    working_folder = file("elsewhere");
    EXPECT_EQ(run("quit\n", { "My Card.vcf" }), 0);
    ASSERT_EQ(finish(first), 0);
    EXPECT_TRUE(box_up(shot("asked")));
    Image after = shot("after");
    EXPECT_EQ(contacts("device"), (std::vector<std::string> { "Zzyzx, Quentin" }));
    EXPECT_EQ(differing(after, imported_by_the_tool(kCard), kBelowStatusBar), 0);
}

TEST_F(VcardOpen, AFileHandedOverDuringAnotherQuestionWaitsForItsAnswer)
{
    make_device("device", vcard("Adams", "Ann", "+1 100"));
    write_file(file("My Card.vcf"), kCard);
    const std::string delete_question = kRightSoftKey + menu_entry(IDM_CONTACTS_DELETE);
    Process first = start("idle\n" + delete_question + "shot " + file("question.png") + "\nsleep 2500\nshot " +
                          file("still.png") + "\n" + kYesButton + "idle\nshot " + file("asked.png") + "\n" +
                          kYesButton + "idle\nshot " + file("after.png") + "\n");
    ASSERT_TRUE(wait_for_shot("question"));
    EXPECT_EQ(run("quit\n", { "My Card.vcf" }), 0);
    ASSERT_EQ(finish(first), 0);
    EXPECT_TRUE(box_up(shot("question")));
    EXPECT_EQ(differing(shot("question"), shot("still"), kBelowStatusBar), 0) << "the delete question kept its place";
    EXPECT_TRUE(box_up(shot("asked"))) << "the file is asked about once the delete was answered";
    EXPECT_EQ(contacts("device"), (std::vector<std::string> { "Zzyzx, Quentin" })) << "Ann deleted, the card imported";
    EXPECT_EQ(differing(shot("after"), imported_by_the_tool(kCard), kBelowStatusBar), 0);
}

} // namespace
