// Many vCard files handed to the main window at once: those beyond the files that may wait to be
// asked about are left out, and the user is told how many before the first question.
#include "main_form_fixture.h"

#include "MUtils/Text.h"
#include "common/Messages.h"
#include "popups/MsgBoxCtrl.h"
#include "shell/VcardOpen.h"

#include <string>

namespace {

class VcardHandover : public MainFormTest {};

std::u16string utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

TEST_F(VcardHandover, FilesBeyondTheWaitingOnesAreCountedAndTheUserTold)
{
    settings(u"Default", u"English");
    HWND form = open();
    std::u16string line;
    for (int i = 0; i < 100; ++i)
        line += utf16("card" + std::to_string(1000 + i) + ".vcf ");
    OpenVcardFiles(form, line.c_str());
    pump();
    MsgBoxParams shown {};
    ASSERT_TRUE(GetShownMsgBox(&shown));
    EXPECT_EQ(shown.boxId, ID_MSGBOX_VCARD_LEFT_OUT);
    EXPECT_EQ(std::u16string(shown.text),
              FillInText(GetLanguageStrings()->Get(lng_msgbox_vcard_leftout), { u"36", u"64" }));
    key(VK_RETURN);
    pump();
    ASSERT_TRUE(GetShownMsgBox(&shown));
    EXPECT_EQ(shown.boxId, ID_MSGBOX_IMPORT_VCARD) << "then the first file is asked about";
    EXPECT_NE(std::u16string(shown.text).find(u"card1000.vcf"), std::u16string::npos);
}

} // namespace
