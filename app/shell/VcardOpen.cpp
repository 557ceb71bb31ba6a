// vCard files handed to the program. Every file reaches the main window as WM_COPYDATA (from this
// process or from a second launch), so both ways share one queue: the window asks about one file
// at a time with the skinned message box, imports it on "Yes" and shows the contacts tab, then
// asks about the next. The path crosses processes as data, never as a number or a shared file.
#include "shell/VcardOpen.h"

#include "MUtils/Text.h"
#include "common/Messages.h"
#include "popups/MsgBoxCtrl.h"
#include "shell/MainForm.h"
#include "shell/WinMain.h"

#include <platform/pim.h>

#include <deque>
#include <initializer_list>
#include <string_view>

namespace {

// WM_COPYDATA's dwData for one file: an absolute host path in UTF-16 with its terminator.
constexpr ULONG_PTR kVcardFileTag = 0x56434631; // "VCF1"
constexpr std::size_t kMaxPathUnits = 4096;
// A flood of files from another process stops here; each waiting file is a question to answer.
constexpr std::size_t kMaxWaiting = 64;

struct OpenState {
    HWND form = nullptr;
    std::deque<std::u16string> waiting; // the first is the one asked about while `busy`
    bool busy = false;                  // a question or its notice is open
    long long leftOut = 0;              // files refused since the user was last told
};
OpenState g_open;

// The state of `form`; a new main window starts with nothing waiting.
OpenState& state_of(HWND form)
{
    if (g_open.form != form)
        g_open = OpenState { form, {}, false, 0 };
    return g_open;
}

bool ends_with_ignoring_case(std::u16string_view text, std::u16string_view suffix)
{
    if (text.size() < suffix.size())
        return false;
    std::u16string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char16_t c = tail[i] >= u'A' && tail[i] <= u'Z' ? char16_t(tail[i] + 32) : tail[i];
        if (c != suffix[i])
            return false;
    }
    return true;
}

std::u16string absolute(const std::u16string& path)
{
    DWORD size = GetHostFullPathW(path.c_str(), nullptr, 0);
    if (size == 0)
        return {};
    std::u16string full(size, u'\0');
    DWORD length = GetHostFullPathW(path.c_str(), full.data(), size);
    full.resize(length < size ? length : 0);
    return full;
}

std::u16string file_name(const std::u16string& path) { return path.substr(path.rfind(u'/') + 1); }

void ask_next(HWND form)
{
    OpenState& open = state_of(form);
    LanguageStrings* language = GetLanguageStrings();
    // Another question on the screen keeps its place (a box opened now would take it, and its
    // answer would never come): the file waits for that answer.
    if (open.busy || open.waiting.empty() || !language || GetShownMsgBox(nullptr))
        return;
    open.busy = true;
    // The box shows over a dimmed picture of the window as it is now.
    CaptureMainFormForBox();
    // Files left out are told of before the next question, while the user still has them in mind.
    if (open.leftOut > 0) {
        std::u16string notice = FillInText(language->Get(lng_msgbox_vcard_leftout),
                                           { DecimalText(open.leftOut), DecimalText(kMaxWaiting) });
        open.leftOut = 0;
        ShowMessageBox(ID_MSGBOX_VCARD_LEFT_OUT, 0, language->Get(lng_msgbox_vcard_title), notice.c_str());
        return;
    }
    std::u16string question = FillInText(language->Get(lng_msgbox_vcard_ask), { file_name(open.waiting.front()) });
    ShowMessageBox(ID_MSGBOX_IMPORT_VCARD, 2, language->Get(lng_msgbox_vcard_title), question.c_str());
}

void finish(HWND form)
{
    OpenState& open = state_of(form);
    open.busy = false;
    if (!open.waiting.empty())
        PostMessageW(form, MSG_OPEN_VCARD, 0, 0);
}

// What the import did, when it did not simply save every card; empty when it did.
std::u16string import_problem(HRESULT hr, const PIMVCARDIMPORT& done, const LanguageStrings& language)
{
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        return language.Get(lng_msgbox_vcard_unreadable);
    if (FAILED(hr))
        return language.Get(lng_msgbox_vcard_notsaved);
    if (done.cSkipped > 0)
        return FillInText(language.Get(lng_msgbox_vcard_skipped),
                          { DecimalText(done.cImported), DecimalText(done.cSkipped) });
    if (done.cImported == 0)
        return language.Get(lng_msgbox_vcard_empty);
    return {};
}

// Imports the file; true when a notice about it is now open.
bool import_file(HWND form, const std::u16string& path)
{
    PIMVCARDIMPORT done {};
    done.cbSize = sizeof done;
    HCURSOR previous = SetCursor(GetBusyCursor());
    HRESULT hr = PimImportVCardFile(path.c_str(), &done);
    SetCursor(previous);
    if (done.cImported > 0) {
        ReloadContacts();
        PostMessageW(form, MSG_SELECT_TAB, 0, TAB_CONTACTS);
    }
    LanguageStrings* language = GetLanguageStrings();
    std::u16string problem = language ? import_problem(hr, done, *language) : std::u16string();
    if (problem.empty())
        return false;
    ShowMessageBox(ID_MSGBOX_VCARD_IMPORTED, 0, language->Get(lng_msgbox_vcard_title), problem.c_str());
    return true;
}

// A file from WM_COPYDATA: one absolute path, terminated, with no other NUL.
bool take_file(HWND form, const COPYDATASTRUCT& data)
{
    if (!data.lpData || data.cbData % 2 != 0 || data.cbData < 2 * 2 || data.cbData > 2 * (kMaxPathUnits + 1))
        return false;
    std::u16string path(static_cast<const char16_t*>(data.lpData), data.cbData / 2);
    if (path.back() != u'\0')
        return false;
    path.pop_back();
    OpenState& open = state_of(form);
    if (path.front() != u'/' || path.find(u'\0') != std::u16string::npos)
        return false;
    if (open.waiting.size() >= kMaxWaiting) {
        ++open.leftOut;
        return false;
    }
    open.waiting.push_back(std::move(path));
    if (!open.busy)
        PostMessageW(form, MSG_OPEN_VCARD, 0, 0);
    return true;
}

} // namespace

std::vector<std::u16string> VcardFilesOfCommandLine(LPCWSTR commandLine)
{
    std::vector<std::u16string> files;
    int count = 0;
    LPWSTR* items = CommandLineToArgvW(commandLine, &count);
    if (!items)
        return files;
    for (int i = 0; i < count; ++i) {
        std::u16string item = items[i];
        if (item.empty() || item[0] == u'-' ||
            !(ends_with_ignoring_case(item, u".vcf") || ends_with_ignoring_case(item, u".vcard")))
            continue;
        std::u16string full = absolute(item);
        if (!full.empty())
            files.push_back(std::move(full));
    }
    LocalFree(items);
    return files;
}

void OpenVcardFiles(HWND form, LPCWSTR commandLine)
{
    for (std::u16string& path : VcardFilesOfCommandLine(commandLine)) {
        COPYDATASTRUCT data { kVcardFileTag, DWORD((path.size() + 1) * sizeof(char16_t)), path.data() };
        SendMessageW(form, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }
}

bool HandleVcardOpenMessage(HWND form, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    switch (msg) {
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!data || data->dwData != kVcardFileTag)
            return false;
        *result = take_file(form, *data) ? TRUE : FALSE;
        return true;
    }
    case MSG_OPEN_VCARD:
        ask_next(form);
        *result = 0;
        return true;
    case MSG_MSGBOX_RESULT: {
        WORD box = LOWORD(wParam);
        OpenState& open = state_of(form);
        if (box == ID_MSGBOX_IMPORT_VCARD) {
            *result = 0;
            if (!open.busy || open.waiting.empty())
                return true; // an answer from an earlier main window
            std::u16string path = std::move(open.waiting.front());
            open.waiting.pop_front();
            if (!(lParam == 1 && import_file(form, path)))
                finish(form);
        } else if (box == ID_MSGBOX_VCARD_IMPORTED || box == ID_MSGBOX_VCARD_LEFT_OUT) {
            finish(form);
        } else {
            // Another box was answered: a file that waited for it is asked about next, unless
            // what the answer does opens a box again.
            if (!open.busy && !open.waiting.empty())
                PostMessageW(form, MSG_OPEN_VCARD, 0, 0);
            return false;
        }
        *result = 0;
        return true;
    }
    }
    return false;
}
