// The SIM entry dialog on a card of the test's own: editing an entry in place, a new entry that
// starts empty, what the number takes, empty entries, cancelling, a write the card refuses, and
// the input panel.
#include "dialog_fixture.h"

#include "app/sim/sim_card_read.h"
#include "config/AppSettings.h"
#include "config/LanguageStrings.h"
#include "config/SkinResources.h"
#include "dialogs/SimEntryDlg.h"
#include "popups/MsgBoxCtrl.h"
#include "resources/Dialogs.h"
#include "shell/bars.h"
#include "sim/card.h"
#include "simcard/SimPhonebook.h"

#include <optional>

namespace {

// Opens the SIM entry dialog on a freshly inserted card and checks the card itself afterwards. The
// position passed to show() decides what OK does: 0 adds an entry at the first free position,
// another value rewrites that position. The inside step reads the fields or returns taps and
// typing, and the closing soft key follows. entry() then reads the card without the dialog, and a
// free position gives no value, unlike an entry whose texts are empty.
class SimEntryDialog : public DialogTest {
protected:
    // The base goes first, so the device folders and the owner window exist before the card is
    // inserted. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(vq::sim::insert_card(vq::sim::CardLayout {}).ok());
    }
    std::optional<vq::sim::Entry> entry(std::uint32_t location) { return read_sim_entry(location); }
    // Null name and number stand for a new entry with empty fields. As the dialog is modal, this
    // returns only after it has closed, with the dialog's own result.
    INT_PTR show(DWORD position, LPCWSTR name, LPCWSTR number, const Inside& inside, const char* steps)
    {
        return run([&] { return ShowSimEntryDialog(owner, position, name, number); }, inside, steps);
    }
};

// Position 1 is where a new entry would have gone, so finding it free shows that nothing was
// added.
TEST_F(SimEntryDialog, NullOwnerOpensNothing)
{
    EXPECT_EQ(ShowSimEntryDialog(nullptr, 0, u"Bob", u"123"), 0);
    EXPECT_FALSE(entry(1).has_value());
}

TEST_F(SimEntryDialog, ExistingEntryIsShownAndRewrittenInPlace)
{
    ASSERT_EQ(WriteSimEntry(3, u"Old", u"999"), S_OK);
    std::u16string shownName, shownNumber, label, left, right;
    INT_PTR result = show(
        3, u"Bob", u"123",
        [&](HWND d) {
            shownName = text_of(d, IDC_SIM_EDT_NAME);
            shownNumber = text_of(d, IDC_SIM_EDT_NUMBER);
            label = text_of(d, IDC_SIM_LBL_NUMBER);
            left = soft_key(d, 0);
            right = soft_key(d, 1);
            EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_SIM_EDT_NAME));
            return std::string();
        },
        "softkey left\n");
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shownName, u"Bob");
    EXPECT_EQ(shownNumber, u"123");
    EXPECT_EQ(label, u"Phone Number 1:"); // the language text, not the template's
    EXPECT_EQ(left, u"Ok");
    EXPECT_EQ(right, u"Cancel");
    auto e = entry(3);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, u"Bob");
    EXPECT_EQ(e->number, u"123");
    EXPECT_FALSE(entry(1).has_value()); // nothing added besides
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(SimEntryDialog, NewEntryAfterAnEditStartsEmpty)
{
    EXPECT_EQ(show(3, u"Bob", u"123", nullptr, "softkey right\n"), 0);
    std::u16string shownName = u"?", shownNumber = u"?";
    show(
        0, nullptr, nullptr,
        [&](HWND d) {
            shownName = text_of(d, IDC_SIM_EDT_NAME);
            shownNumber = text_of(d, IDC_SIM_EDT_NUMBER);
            return std::string();
        },
        "softkey right\n");
    EXPECT_EQ(shownName, u"");
    EXPECT_EQ(shownNumber, u"");
}

TEST_F(SimEntryDialog, TheNumberTakesWhatAPhoneNumberHolds)
{
    struct Case {
        const char* typed;
        const char16_t* number;
    } cases[] = {
        { "555", u"555" },
        { "+44 20 7946 0958", u"+44 20 7946 0958" },
        { "*31#0170p12w3", u"*31#0170p12w3" },
        { "a1b2c(3)-4", u"1234" },
    };
    for (const Case& c : cases) {
        INT_PTR result = show(
            0, nullptr, nullptr,
            [&](HWND d) {
                return tap_on(d, IDC_SIM_EDT_NAME) + "text Ann+1\n" + tap_on(d, IDC_SIM_EDT_NUMBER) + "text " +
                       c.typed + "\n";
            },
            "softkey left\n");
        ASSERT_EQ(result, IDOK) << c.typed;
        auto added = entry(1); // the first free position; each case frees it again
        ASSERT_TRUE(added.has_value()) << c.typed;
        EXPECT_EQ(added->name, u"Ann+1") << c.typed;
        EXPECT_EQ(added->number, c.number) << c.typed;
        ASSERT_TRUE(delete_sim_entry(1));
    }
}

// The entry must exist with empty texts, which is different from a position that is still free.
TEST_F(SimEntryDialog, BothEmptyStillAddsAnEntry)
{
    EXPECT_EQ(show(0, nullptr, nullptr, nullptr, "softkey left\n"), IDOK);
    auto e = entry(1);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, u"");
    EXPECT_EQ(e->number, u"");
}

TEST_F(SimEntryDialog, CancelWritesNothingAfterTyping)
{
    ASSERT_EQ(WriteSimEntry(3, u"Bob", u"123"), S_OK);
    EXPECT_EQ(
        show(
            3, u"Bob", u"123", [](HWND d) { return tap_on(d, IDC_SIM_EDT_NAME) + "text by\n"; }, "softkey right\n"),
        0);
    auto e = entry(3);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, u"Bob");
}

class SimEntryRefused : public SimEntryDialog {
protected:
    void SetUp() override
    {
        SimEntryDialog::SetUp();
        // The notice's box, drawn with the built-in defaults (the test's device has no skin).
        skin.Load(settings);
        language.Load(settings);
        RegisterMsgBoxCtrl(&skin, &settings, &language);
    }
    // The text of the box on the screen; "(none)" without one.
    static std::u16string notice()
    {
        MsgBoxParams box {};
        return GetShownMsgBox(&box) ? std::u16string(box.text) : u"(none)";
    }
    AppSettings settings;
    SkinResources skin;
    LanguageStrings language;
};

TEST_F(SimEntryRefused, ANumberLongerThanTheCardKeepsIsToldAndTheTypedTextsStay)
{
    const std::u16string number(41, u'1'); // the card keeps 40
    // Editing the entry at position 3: OK, and the script ends with the notice on the screen.
    EXPECT_EQ(show(3, u"Bob", number.c_str(), nullptr, "softkey left\n"), 0);
    EXPECT_EQ(notice(),
              u"The number " + number + u" was not saved: this SIM card keeps numbers of up to 40 characters.");
    EXPECT_FALSE(entry(3).has_value());
    key(VK_RETURN); // that notice answered
    pump();
    // Again: the notice answered, the dialog is there with the texts typed; one digit less fits.
    EXPECT_EQ(show(
                  3, u"Bob", number.c_str(), [](HWND d) { return tap_on(d, IDC_SIM_EDT_NUMBER); },
                  "softkey left\nkey Return\nkey Backspace\nsoftkey left\n"),
              IDOK);
    auto e = entry(3);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->name, u"Bob");
    EXPECT_EQ(e->number, number.substr(1));
}

TEST_F(SimEntryRefused, AMissingCardIsTold)
{
    ASSERT_TRUE(vq::sim::remove_card().ok());
    for (DWORD position : { 0u, 3u }) {
        EXPECT_EQ(show(position, u"Bob", u"123", nullptr, "softkey left\n"), 0) << position;
        EXPECT_EQ(notice(), u"There is no SIM card in the phone.") << position;
    }
}

TEST_F(SimEntryDialog, TheInputPanelGoesDownWithTheDialog)
{
    for (const char* close : { "softkey left\n", "softkey right\n", "key Escape\n" }) {
        bool up = false;
        show(
            0, nullptr, nullptr,
            [&](HWND d) {
                up = vq::shell::sip_is_up();
                return tap_on(d, IDC_SIM_EDT_NUMBER);
            },
            close);
        EXPECT_TRUE(up) << close;
        EXPECT_FALSE(IsWindow(dialog)) << close;
        EXPECT_FALSE(vq::shell::sip_is_up()) << close;
    }
}

TEST_F(SimEntryDialog, EitherEditRaisesTheInputPanel)
{
    for (int id : { IDC_SIM_EDT_NAME, IDC_SIM_EDT_NUMBER }) {
        bool up = false;
        show(
            0, nullptr, nullptr,
            [&](HWND d) {
                SetFocus(GetDlgItem(d, id == IDC_SIM_EDT_NAME ? IDC_SIM_EDT_NUMBER : IDC_SIM_EDT_NAME));
                vq::shell::set_sip(false);
                SetFocus(GetDlgItem(d, id));
                up = vq::shell::sip_is_up();
                return std::string();
            },
            "softkey right\n");
        EXPECT_TRUE(up) << id;
    }
}

} // namespace
