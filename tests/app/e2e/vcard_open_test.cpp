// Opening a vCard file as a desktop file manager does: velquin started with the file (or a second
// launch handing it to the running copy) asks with its own message box, imports on "Yes" as the
// device tool would, says what went wrong when something did, and shows the contacts tab.
#include "program_fixture.h"

#include "config/SkinResources.h"
#include "pim/records.h"
#include "popups/MsgBoxCtrl.h"

#include <algorithm>

namespace {

namespace fs = std::filesystem;

const char k_card[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zzyzx;Quentin\r\nTEL;TYPE=CELL:+1 555 0100\r\nEND:VCARD\r\n";
const char k_other_card[] = "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Yolanda Ybarra\r\nN:Ybarra;Yolanda;;;\r\nEND:VCARD\r\n";
const char k_bad_card[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Broken;Card\r\nno colon on this line\r\nEND:VCARD\r\n";

// Taps on the buttons of the program's message box, which fills the work area above the soft keys.
std::string tap_button(int buttons, int which)
{
    vq::popups::MsgBoxLayout l = vq::popups::msgbox_layout(RECT { 0, 0, 480, 536 }, buttons, 0);
    const RECT& b = l.button[which];
    return "tap " + std::to_string((b.left + b.right) / 2) + " " + std::to_string(52 + (b.top + b.bottom) / 2) + "\n";
}
const std::string k_yes = tap_button(2, 0), k_no = tap_button(2, 1), k_ok = tap_button(0, 0);

class VcardOpen : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        settings(u"Default", u"English");
        SkinResources skin;
        AppSettings app;
        ASSERT_TRUE(skin.Load(app));
        m_title_colour = skin.skin_header_font_color;
    }

    // The file-as names in the store, in its order.
    std::vector<std::u16string> contacts()
    {
        std::vector<std::u16string> names;
        auto db = vq::pim::open_pim();
        EXPECT_TRUE(db.ok());
        if (!db.ok())
            return names;
        auto all = vq::pim::list_contacts(*db.value(), {});
        EXPECT_TRUE(all.ok());
        if (all.ok())
            for (const auto& c : all.value())
                names.push_back(c[vq::pim::Field::file_as]);
        return names;
    }

    // A message box is up: the window behind it is shown dimmed (the header is light in this skin).
    static bool box_up(const vq::skinbmp::RgbaImage& image)
    {
        const auto& p = image.at(60, 56);
        return std::max({ p.r, p.g, p.b }) < 64;
    }
    // The calls tab has a title in the header; the contacts tab has none.
    bool calls_title(const vq::skinbmp::RgbaImage& image) const { return title_pixels(image, m_title_colour) > 50; }

    COLORREF m_title_colour = 0;
};

TEST_F(VcardOpen, EachFileIsAskedAboutAndImportedOnYes)
{
    struct Case {
        const char* name;
        std::vector<std::string> files; // written with the cards of k_card and k_other_card in turn
        std::vector<std::string> answers;
        std::vector<std::u16string> imported;
    } cases[] = {
        { "yes", { "My Card.vcf" }, { k_yes }, { u"Zzyzx, Quentin" } },
        { "no", { "My Card.vcf" }, { k_no }, {} },
        { "two files, the first refused", { "a.VCF", "b.vcard" }, { k_no, k_yes }, { u"Yolanda Ybarra" } },
    };
    int n = 0;
    for (const Case& c : cases) {
        use_device("device" + std::to_string(n));
        settings(u"Default", u"English");
        std::vector<std::string> args = { "-calls" };
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            vq::test::write_file(file(c.files[i]), i == 0 ? k_card : k_other_card);
            args.push_back(c.files[i]); // relative to the folder the program starts in
        }
        std::string script = "idle\n";
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            script += "shot " + file("ask" + std::to_string(n) + "_" + std::to_string(i) + ".png") + "\n" + c.answers[i] + "idle\n";
        std::string end = "end" + std::to_string(n) + ".png";
        script += "shot " + file(end) + "\n";
        ASSERT_EQ(run(script, args), 0) << c.name;
        for (std::size_t i = 0; i < c.answers.size(); ++i)
            EXPECT_TRUE(box_up(shot("ask" + std::to_string(n) + "_" + std::to_string(i) + ".png"))) << c.name << " " << i;
        auto after = shot(end);
        EXPECT_FALSE(box_up(after)) << c.name;
        EXPECT_EQ(calls_title(after), c.imported.empty()) << c.name << ": the contacts tab shows after an import";
        EXPECT_EQ(contacts(), c.imported) << c.name;
        ++n;
    }
}

TEST_F(VcardOpen, WhatCouldNotBeImportedIsSaidAndTheRestKept)
{
    struct Case {
        const char* name;
        const char* bytes; // null: no such file
        std::vector<std::u16string> imported;
    } cases[] = {
        { "a bad card among good ones", nullptr, { u"Yolanda Ybarra", u"Zzyzx, Quentin" } },
        { "no such file", nullptr, {} },
        { "no cards", "just some text\r\n", {} },
    };
    std::string mixed = std::string(k_card) + k_bad_card + k_other_card;
    cases[0].bytes = mixed.c_str();
    int n = 0;
    for (const Case& c : cases) {
        use_device("device" + std::to_string(n));
        settings(u"Default", u"English");
        std::string name = "in" + std::to_string(n) + ".vcf";
        if (c.bytes)
            vq::test::write_file(file(name), c.bytes);
        std::string notice = "notice" + std::to_string(n) + ".png", end = "end" + std::to_string(n) + ".png";
        ASSERT_EQ(run("idle\n" + k_yes + "idle\nshot " + file(notice) + "\n" + k_ok + "idle\nshot " + file(end) + "\n",
                      { "-calls", file(name) }),
                  0)
            << c.name;
        EXPECT_TRUE(box_up(shot(notice))) << c.name << ": a notice says what happened";
        EXPECT_FALSE(box_up(shot(end))) << c.name;
        EXPECT_EQ(contacts(), c.imported) << c.name;
        ++n;
    }
}

TEST_F(VcardOpen, SecondLaunchHandsItsFileToTheRunningCopy)
{
    // The second launch starts in another folder and names the file relative to it.
    fs::create_directories(file("elsewhere"));
    vq::test::write_file(file("elsewhere/My Card.vcf"), k_card);
    pid_t first = start(VQ_VELQUIN_EXE,
                        "idle\nshot " + file("ready.png") + "\nsleep 2500\nshot " + file("asked.png") + "\n" + k_yes +
                            "idle\nshot " + file("after.png") + "\n",
                        { "-calls" });
    ASSERT_TRUE(wait_for("ready.png"));
    EXPECT_FALSE(box_up(shot("ready.png")));
    EXPECT_EQ(finish(start(VQ_VELQUIN_EXE, "quit\n", { "My Card.vcf" }, file("elsewhere"))), 0);
    ASSERT_EQ(finish(first), 0);
    EXPECT_TRUE(box_up(shot("asked.png")));
    auto after = shot("after.png");
    EXPECT_FALSE(box_up(after));
    EXPECT_FALSE(calls_title(after));
    EXPECT_EQ(contacts(), (std::vector<std::u16string> { u"Zzyzx, Quentin" }));
}

} // namespace
