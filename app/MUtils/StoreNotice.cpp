// The damaged-store notices: words taken from the platform at the failure, shown by the main
// window later, each text once.
#include "MUtils/StoreNotice.h"

#include "common/App.h"
#include "common/Messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

HWND g_form = nullptr;
std::vector<std::u16string> g_told;    // every notice queued this run
std::vector<std::u16string> g_waiting; // queued, not shown yet

// The store file is damaged, or newer than this program.
bool says_damaged(DWORD code) { return code == ERROR_BADDB || code == DWORD(HRESULT_FROM_WIN32(ERROR_BADDB)); }

} // namespace

void SetStoreNoticeWindow(HWND form) { g_form = form; }

void NoteStoreFailure(DWORD code)
{
    HWND form = g_form;
    if (!form || !says_damaged(code))
        return;
    WCHAR words[1024];
    if (FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, words, 1024,
                       nullptr) == 0)
        return;
    std::u16string text = words;
    if (std::find(g_told.begin(), g_told.end(), text) != g_told.end())
        return;
    g_told.push_back(text);
    g_waiting.push_back(std::move(text));
    PostMessageW(form, MSG_STORE_NOTICE, 0, 0);
}

bool HandleStoreNoticeMessage(HWND form, UINT msg)
{
    if (msg != MSG_STORE_NOTICE)
        return false;
    while (!g_waiting.empty()) {
        std::u16string text = std::move(g_waiting.front());
        g_waiting.erase(g_waiting.begin());
        MessageBoxW(form, text.c_str(), APP_TITLE, MB_OK | MB_ICONERROR);
    }
    return true;
}
