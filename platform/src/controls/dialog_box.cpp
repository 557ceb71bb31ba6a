// Modal and modeless dialogs from templates, and the modal loop: it runs the one queue of the
// UI thread, so everything posted meanwhile (to any window) is handled in its order.
#include "controls/controls.h"
#include "controls/dialog.h"

using namespace vq::controls;

namespace vq::controls {

INT_PTR run_modal(HWND dialog)
{
    DialogState* d = dialog_state(dialog);
    HWND owner = GetWindow(dialog, GW_OWNER); // the top-level window of the owner given
    ModalRun run { d->ended, d->result };
    d->modal = &run;
    bool disable_owner = owner && IsWindowEnabled(owner);
    if (disable_owner)
        EnableWindow(owner, FALSE);
    if (!run.ended)
        ShowWindow(dialog, SW_SHOW);
    MSG msg;
    while (!run.ended && IsWindow(dialog)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam)); // for the loop that runs the program
            break;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    if ((d = dialog_state(dialog)))
        d->modal = nullptr;
    if (disable_owner)
        EnableWindow(owner, TRUE);
    if (IsWindow(dialog))
        DestroyWindow(dialog); // the owner becomes the foreground window again
    return run.result;
}

} // namespace vq::controls

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const VQ_DLGTEMPLATE* dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    register_classes();
    HWND dialog = create_dialog(instance, dialogTemplate, owner, dialogProc, initParam);
    if (!dialog)
        return -1;
    return run_modal(dialog);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC dialogProc, LPARAM initParam)
{
    HRSRC resource = FindResourceW(instance, templateName, RT_DIALOG);
    if (!resource)
        return -1;
    if (SizeofResource(instance, resource) != sizeof(VQ_DLGTEMPLATE)) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    auto* t = static_cast<const VQ_DLGTEMPLATE*>(LockResource(LoadResource(instance, resource)));
    return DialogBoxIndirectParamW(instance, t, owner, dialogProc, initParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, const VQ_DLGTEMPLATE* dialogTemplate, HWND owner,
                                DLGPROC dialogProc, LPARAM initParam)
{
    register_classes();
    HWND dialog = create_dialog(instance, dialogTemplate, owner, dialogProc, initParam);
    if (dialog && dialogTemplate && (dialogTemplate->style & WS_VISIBLE))
        ShowWindow(dialog, SW_SHOW);
    return dialog;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    DialogState* d = dialog_state(dialog);
    if (!d) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    d->ended = true;
    d->result = result;
    if (d->modal) {
        d->modal->ended = true;
        d->modal->result = result;
    }
    return TRUE;
}
