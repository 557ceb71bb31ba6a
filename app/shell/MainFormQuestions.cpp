// The main form's questions and their answers. A question keeps the records it asked about (the
// selected or checked rows' records when it was asked), and Yes acts on exactly those, however
// the lists have been reloaded meanwhile; a record that is gone by then is left alone, and a
// notice says how many were.
#include "MUtils/Text.h"
#include "common/Messages.h"
#include "contacts/Favorites.h"
#include "shell/MainForm.h"
#include "shell/MainFormState.h"
#include "shell/Restart.h"

#include <platform/pim.h>

namespace {

constexpr int kButtonsOk = 0;
constexpr int kButtonsYesNo = 2;

// Tells the user that `gone` of the records asked about were left alone.
void tell_gone(MainFormState& form, const OpenQuestion& asked)
{
    const int gone = asked.records.gone;
    if (gone < 1)
        return;
    std::u16string text = gone == 1 && asked.records.records.size() == 1
                            ? std::u16string(form.language->Get(lng_msgbox_gone_one))
                            : FillInText(form.language->Get(lng_msgbox_gone_some), { DecimalText(gone) });
    show_text_notice(form, asked.caption.c_str(), text.c_str());
}

// What Yes to a question about a list's records does: the list's command on them, then the
// form's reload (the list handles the command before the reload posted after it).
struct ListAction {
    WORD box;
    HWND MainFormState::*list;
    WPARAM command;
    UINT reload; // MSG_RELOAD_CALLS carries the calls filter
};
constexpr ListAction kListActions[] = {
    { ID_MSGBOX_DELETE_CONTACT, &MainFormState::listContacts, CMD_DELETE_SELECTED, MSG_RELOAD_CONTACTS },
    { ID_MSGBOX_DELETE_CONTACTS, &MainFormState::listContacts, CMD_DELETE_CHECKED, MSG_RELOAD_CONTACTS },
    { ID_MSGBOX_DELETE_SIM, &MainFormState::listSim, CMD_DELETE_SELECTED, MSG_RELOAD_SIM },
    { ID_MSGBOX_DELETE_SIMS, &MainFormState::listSim, CMD_DELETE_CHECKED, MSG_RELOAD_SIM },
    { ID_MSGBOX_DELETE_CALL, &MainFormState::listCalls, CMD_DELETE_SELECTED, MSG_RELOAD_CALLS },
    { ID_MSGBOX_DELETE_ALL_CALLS, &MainFormState::listCalls, CMD_DELETE_ALL, MSG_RELOAD_CALLS },
};

void act_on(MainFormState& form, const ListAction& action, OpenQuestion& asked)
{
    HWND list = form.*action.list;
    if (!list)
        return;
    SendMessageW(list, WM_COMMAND, action.command, reinterpret_cast<LPARAM>(&asked.records));
    PostMessageW(form.window, action.reload, 0, action.reload == MSG_RELOAD_CALLS ? form.callFilter : 0);
    tell_gone(form, asked);
}

// The store's change notification brings the reload.
void remove_favorites(MainFormState& form, OpenQuestion& asked)
{
    for (const BoundRecord& record : asked.records.records)
        if (RemoveContactFromFavorites(MAIN_FORM_CLASS, APP_TITLE, record.id, form.language.get()) ==
            HRESULT_FROM_WIN32(ERROR_NOT_FOUND))
            ++asked.records.gone;
    tell_gone(form, asked);
}

} // namespace

void show_text_notice(MainFormState& form, LPCWSTR caption, LPCWSTR text)
{
    form.question = {};
    ShowMessageBox(0, kButtonsOk, caption, text);
}

void show_notice(MainFormState& form, LangKey text) { show_text_notice(form, APP_TITLE, form.language->Get(text)); }

void ask_question(MainFormState& form, WORD box, LPCWSTR caption, LangKey text, RecordSet records)
{
    ask_question(form, box, caption, std::u16string(form.language->Get(text)), std::move(records));
}

void ask_question(MainFormState& form, WORD box, LPCWSTR caption, const std::u16string& text, RecordSet records)
{
    form.question = OpenQuestion { box, caption ? caption : u"", std::move(records) };
    ShowMessageBox(box, kButtonsYesNo, caption, text.c_str());
}

void on_msgbox_result(MainFormState& form, WPARAM wParam, LPARAM lParam)
{
    const WORD box = LOWORD(wParam);
    // Only the answer to the question on the screen counts; it closes the question either way.
    if (HIWORD(wParam) != NC_MSGBOX_ANSWER || box == 0 || box != form.question.box)
        return;
    OpenQuestion asked = std::move(form.question);
    form.question = {};
    if (lParam != 1)
        return;
    for (const ListAction& action : kListActions)
        if (action.box == box) {
            act_on(form, action, asked);
            return;
        }
    switch (box) {
    case ID_MSGBOX_REMOVE_FAVORITE:
        remove_favorites(form, asked);
        break;
    case ID_MSGBOX_RESTART:
        RequestRestart(form.currentTab);
        SendMessageW(form.window, WM_CLOSE, 0, 0);
        break;
    }
}
