// The SIM card keeps what the user chose or says why not: a number too long for the card is not
// written, a name cut to the card's length is shown, a full or missing card is told; the SIM entry
// dialog takes what a phone number holds and keeps the typed texts when the card refuses them.
#include "program_fixture.h"
#include "script_steps.h"

#include "support/lines.h"

namespace {

using namespace vq::test;

// The SIM tab header's button that opens the SIM entry dialog for a new entry.
const std::string kNewSimEntry = header_button(BTN_NEW_SIM);
// The dialog's edits: the name has the focus first, Down moves it to the number.
std::string type_entry(const std::string& name, const std::string& number)
{
    return "text " + name + "\nkey Down\ntext " + number + "\nidle\n";
}
const std::string kOk = kLeftSoftKey;
// The soft-key bar's input-panel button, drawn in the accent colour while the panel is up.
const RECT kPanelButton = panel_button_place();

class SimCard : public ProgramTest {
protected:
    std::vector<std::string> sim() { return lines_of(tool({ "sim", "list" })); }
};

TEST_F(SimCard, SaveToSimWritesNoNumberButTheChosenOneAndSaysWhatItCut)
{
    // A card that keeps numbers of 10 characters and names of 8.
    make_device("device", vcard("Adams", "Ann", "+1 5550126") + vcard("Berg", "Anna", "+1 555 01260"));
    tool({ "sim", "insert", "--names", "8", "--numbers", "10" });
    const std::string save = kRightSoftKey + menu_entry(IDM_CONTACTS_SAVE_TO_SIM);
    auto images = shots("idle\nshot @plain\n" + keys("Down") + save + "shot @too_long\n" + kNo + keys("Up") + save +
                        "shot @cut\n" + kNo);
    EXPECT_EQ(sim(), (std::vector<std::string> { "1\tAdams, A\t+1 5550126" }));
    EXPECT_GT(differing(images[0], images[1], kListArea), 10000) << "a notice names the number";
    EXPECT_GT(differing(images[0], images[2], kListArea), 10000) << "a notice shows the cut name";
    EXPECT_GT(differing(images[1], images[2], kListArea), 500) << "two different notices";
    // Both at once: one notice counts what was cut and what was not saved.
    auto both = shots(kRightSoftKey + menu_entry(IDM_CONTACTS_SELECTED) + menu_entry(IDM_CONTACTS_ALL) + save +
                      "shot @both\n")[0];
    EXPECT_EQ(sim(), (std::vector<std::string> { "1\tAdams, A\t+1 5550126", "2\tAdams, A\t+1 5550126" }));
    EXPECT_GT(differing(images[2], both, kListArea), 500);
}

TEST_F(SimCard, AMissingOrFullCardIsTold)
{
    make_device("device", vcard("Adams", "Ann", "+1 100"));
    auto plain = shots("idle\nshot @plain\n")[0];
    const std::string save = kRightSoftKey + menu_entry(IDM_CONTACTS_SAVE_TO_SIM);
    auto missing = shots(save + "shot @missing\n")[0];
    EXPECT_GT(differing(plain, missing, kListArea), 10000);
    tool({ "sim", "insert", "--entries", "1" });
    tool({ "sim", "add", "Zoe", "+1 900" });
    auto full = shots(save + "shot @full\n")[0];
    EXPECT_GT(differing(plain, full, kListArea), 10000);
    EXPECT_GT(differing(missing, full, kListArea), 500) << "two different notices";
    EXPECT_EQ(sim(), (std::vector<std::string> { "1\tZoe\t+1 900" }));
}

TEST_F(SimCard, TheEntryDialogTakesWhatANumberHoldsAndCutsNoCharacterInHalf)
{
    make_device("device");
    tool({ "sim", "insert", "--names", "4" });
    // Letters other than p and w do not go into the number.
    auto images = shots(tab(TAB_SIM) + "shot @plain\n" + kNewSimEntry + type_entry("ab😀c", "+49 (170) 555p1*2#w3x") +
                        kOk + "shot @cut\n" + kNo + "shot @saved\n");
    EXPECT_EQ(sim(), (std::vector<std::string> { "1\tab😀\t+49 170 555p1*2#w3" }));
    EXPECT_GT(differing(images[0], images[1], kListArea), 10000) << "a notice shows the name as the card keeps it";
    EXPECT_EQ(differing(images[0], images[2], kPanelButton), 0) << "the input panel went down with the dialog";
}

TEST_F(SimCard, TheEntryDialogKeepsTheTypedTextsWhenTheCardRefusesThem)
{
    make_device("device");
    tool({ "sim", "insert", "--numbers", "6" });
    // The number is too long: a notice over the dialog; after it the texts are still there, and
    // the number shortened by the user is saved with the name typed first. Cancel (Esc) after
    // a second dialog puts the input panel away as OK does.
    auto images = shots(tab(TAB_SIM) + "shot @plain\n" + kNewSimEntry + type_entry("Ann", "+1 555 0100") + kOk +
                        "shot @refused\n" + kNo + "shot @kept\n" + keys("Backspace", 5) + kOk + "shot @saved\n" +
                        kNewSimEntry + keys("Escape") + "shot @cancelled\n");
    EXPECT_EQ(sim(), (std::vector<std::string> { "1\tAnn\t+1 555" }));
    EXPECT_GT(differing(images[1], images[2], kBelowStatusBar), 10000) << "the notice over the dialog";
    EXPECT_GT(differing(images[0], images[2], kBelowStatusBar), 10000) << "the dialog is still open";
    EXPECT_EQ(differing(images[0], images[4], kPanelButton), 0);
}

} // namespace
