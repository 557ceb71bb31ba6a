// RegistryNotifyWindow / RegistryCloseNotification: a watch whose callback posts the window's
// message (wParam = the new DWORD, lParam = the user data) from the UI thread.
#include "registry/watch.h"
#include "wm/ui_thread.h"

HRESULT RegistryNotifyWindow(HKEY root, LPCWSTR subKey, LPCWSTR valueName, HWND hwnd, UINT msg, DWORD userData,
                             NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify)
{
    if (!hwnd || !notify)
        return E_INVALIDARG;
    *notify = nullptr;
    int id = 0;
    HRESULT hr = vq::registry::watch(
        root, subKey, valueName, condition,
        [hwnd, msg, userData](DWORD value) { PostMessageW(hwnd, msg, WPARAM(value), LPARAM(userData)); },
        vq::wm::run_on_ui_thread, id);
    if (FAILED(hr))
        return hr;
    *notify = reinterpret_cast<HREGNOTIFY>(static_cast<UINT_PTR>(id));
    return S_OK;
}

HRESULT RegistryCloseNotification(HREGNOTIFY notify)
{
    UINT_PTR id = reinterpret_cast<UINT_PTR>(notify);
    if (id == 0 || id > UINT_PTR(INT32_MAX))
        return E_INVALIDARG;
    return vq::registry::unwatch(int(id));
}
