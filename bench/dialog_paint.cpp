// Dialog painting: a full repaint of a screen-wide dialog with sixteen controls (labels, drop-down
// lists, check boxes, an edit), and one typed character in an edit through to its repaint.
#include "figures.h"

#include "display/headless.h"
#include "wm/internal.h"
#include "wm/runtime.h"

#include <benchmark/benchmark.h>

namespace {

// Each entry gives id, class, style, extended style, position and size in dialog units, and text.
// open_dialog finds 1010 and 1015 by id and BM_EditKeystroke finds 1023, so those ids must stay in
// step with the code below.
const VQ_DLGITEM k_items[] = {
    { 1011, u"STATIC", 0, 0, 4, 4, 50, 9, u"Skin:" },
    { 1010, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 0, 54, 4, 99, 30, nullptr },
    { 1012, u"STATIC", 0, 0, 4, 18, 50, 9, u"Language:" },
    { 1013, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 0, 54, 18, 99, 30, nullptr },
    { 1014, u"STATIC", 0, 0, 4, 32, 50, 9, u"Contacts:" },
    { 1015, u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 54, 32, 99, 10, u"Show images." },
    { 1016, u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 54, 42, 99, 10, u"Show in single line." },
    { 1017, u"STATIC", 0, 0, 4, 54, 50, 9, u"Favorites:" },
    { 1018, u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 54, 54, 99, 10, u"Show images." },
    { 1019, u"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, 0, 54, 64, 99, 10, u"Show in single line." },
    { 1020, u"STATIC", 0, 0, 4, 76, 50, 9, u"Email account:" },
    { 1021, u"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT | WS_TABSTOP, 0, 54, 76, 99, 30, nullptr },
    { 1022, u"STATIC", 0, 0, 4, 90, 149, 9, u"Browser path:" },
    { 1023, u"EDIT", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, 4, 99, 149, 12, u"\\Windows\\iexplore.exe" },
    { 1024, u"STATIC", 0, 0, 4, 113, 50, 8, u"Name Format:" },
    { 1025, u"COMBOBOX", CBS_DROPDOWNLIST | WS_TABSTOP, 0, 54, 113, 99, 30, nullptr },
};
// The last value is the number of entries in k_items and must change with it; the dialog itself is
// 157 by 156 dialog units.
const VQ_DLGTEMPLATE k_template {
    sizeof(VQ_DLGTEMPLATE), 0, 0, u"Velquin", u"MS Shell Dlg", 8, 0, 0, 157, 156, k_items, 16
};

// Returning FALSE for every message leaves all handling to the dialog's default procedure, so no
// handler work enters the timings.
INT_PTR CALLBACK quiet_proc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Starts the window system and returns the dialog already shown and painted. The caller must end
// with vq::wm::stop(), since every call starts the system anew.
HWND open_dialog()
{
    vq::wm::start(
        std::make_unique<vq::display::HeadlessDisplay>(480, 640, std::vector<vq::display::ScriptCommand> {}, true));
    HWND dialog = CreateDialogIndirectParamW(nullptr, &k_template, nullptr, quiet_proc, 0);
    // The list's only string gets index 0, which the next line selects, so the closed drop-down
    // list has text to paint.
    SendDlgItemMessageW(dialog, 1010, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Dark"));
    SendDlgItemMessageW(dialog, 1010, CB_SETCURSEL, 0, 0);
    CheckDlgButton(dialog, 1015, BST_CHECKED);
    ShowWindow(dialog, SW_SHOW);
    // Works off the first paint here, so that the timed loops begin with an idle queue.
    vq::wm::pump_until_idle();
    return dialog;
}

void BM_DialogRepaint(benchmark::State& state)
{
    HWND dialog = open_dialog();
    for (auto _ : state) {
        // Marking the tree only asks for painting; the pump that follows does it, so both belong
        // to the timed step.
        vq::wm::invalidate_appearing_tree(dialog);
        vq::wm::pump_until_idle();
    }
    vq::wm::stop();
}
BENCHMARK(BM_DialogRepaint)->Unit(benchmark::kMicrosecond);

void BM_EditKeystroke(benchmark::State& state)
{
    HWND dialog = open_dialog();
    HWND edit = GetDlgItem(dialog, 1023);
    SetFocus(edit);
    // The work caused by the focus change is done before timing starts.
    vq::wm::pump_until_idle();
    for (auto _ : state) {
        PostMessageW(edit, WM_CHAR, u'x', 1);
        // The backspace takes the typed character out again, so the text has the same length at
        // the start of each iteration however many are run.
        PostMessageW(edit, WM_CHAR, VK_BACK, 1);
        vq::wm::pump_until_idle();
    }
    vq::wm::stop();
}
BENCHMARK(BM_EditKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    auto times = vq::bench::run_benchmarks(argc, argv);
    // The times are in nanoseconds: 250,000 would print as 250 us. The keystroke figure below
    // covers the pair, typing and erasing.
    vq::bench::print_figure("controls.dialog_repaint_us", times["BM_DialogRepaint"] / 1000, "us");
    vq::bench::print_figure("controls.edit_type_and_erase_us", times["BM_EditKeystroke"] / 1000, "us");
    return 0;
}
