// The phone shell's interface: the soft-key menu bar, the input panel, activation, dialog set-up,
// the image file loader, and registry values with change notification.
#pragma once

#include <platform/win.h>

// ---------------------------------------------------------------------------------------------
// Menu bar (soft keys)

// The size of the record on the phone: the least cbSize SHCreateMenuBar takes.
constexpr DWORD SHMENUBARINFO_PHONE_SIZE = 36;

struct SHMENUBARINFO {
    DWORD cbSize; // at least SHMENUBARINFO_PHONE_SIZE
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};

#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

BOOL SHCreateMenuBar(SHMENUBARINFO* info);

// Tool-bar button values of the menu-bar resource and of TB_SETBUTTONINFO.
#define I_IMAGENONE (-2)
#define NOMENU 0xFFFF
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_AUTOSIZE 0x0010

#define TB_SETBUTTONINFO (WM_USER + 64)
#define TB_GETBUTTONINFO (WM_USER + 63)

#define TBIF_IMAGE 0x00000001
#define TBIF_TEXT 0x00000002
#define TBIF_STATE 0x00000004
#define TBIF_STYLE 0x00000008
#define TBIF_LPARAM 0x00000010
#define TBIF_COMMAND 0x00000020
#define TBIF_SIZE 0x00000040
#define TBIF_BYINDEX 0x80000000

// The size of the record on the phone: the least cbSize TB_GETBUTTONINFO and TB_SETBUTTONINFO take.
constexpr UINT TBBUTTONINFO_PHONE_SIZE = 32;

struct TBBUTTONINFOW {
    UINT cbSize; // at least TBBUTTONINFO_PHONE_SIZE
    DWORD dwMask;
    int idCommand;
    int iImage;
    BYTE fsState;
    BYTE fsStyle;
    WORD cx;
    DWORD_PTR lParam;
    LPWSTR pszText;
    int cchText;
};

// ---------------------------------------------------------------------------------------------
// Input panel and activation

enum SIPSTATE { SIP_UP = 0, SIP_DOWN = 1, SIP_FORCEDOWN = 2, SIP_UNCHANGED = 3, SIP_INPUTDIALOG = 4 };

BOOL SHSipPreference(HWND hwnd, SIPSTATE state);

// The size of the record on the phone: the least cbSize SHHandleWMActivate takes.
constexpr DWORD SHACTIVATEINFO_PHONE_SIZE = 12;

struct SHACTIVATEINFO {
    DWORD cbSize; // at least SHACTIVATEINFO_PHONE_SIZE
    HWND hwndLastFocus;
    UINT fSipUp : 1;
    UINT fSipOnDeactivation : 1;
    UINT fActive : 1;
    UINT fReserved : 29;
};

BOOL SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info, DWORD flags);
BOOL SHInitExtraControls();

// ---------------------------------------------------------------------------------------------
// Dialog set-up

#define SHIDIM_FLAGS 0x0001

#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010
#define SHIDIF_EMPTYMENU 0x0020
#define SHIDIF_WANTSCROLLBAR 0x0040
#define SHIDIF_CANCELBUTTON 0x0080

struct SHINITDLGINFO {
    DWORD dwMask;
    HWND hDlg;
    DWORD dwFlags;
};

BOOL SHInitDialog(SHINITDLGINFO* info);

// ---------------------------------------------------------------------------------------------
// Images

// Loads a BMP, PNG or JPEG file (a device path) as a bitmap; null when it cannot be read, with
// GetLastError ERROR_NOT_ENOUGH_MEMORY for a picture larger than a few screens (four).
HBITMAP SHLoadImageFile(LPCWSTR fileName);

// ---------------------------------------------------------------------------------------------
// Registry values and change notification

#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#define HKEY_LOCAL_MACHINE ((HKEY)(ULONG_PTR)0x80000002)

struct HREGNOTIFY__;
typedef HREGNOTIFY__* HREGNOTIFY;

enum REG_COMPARISONTYPE {
    REG_CT_ANYCHANGE,
    REG_CT_EQUAL,
    REG_CT_NOT_EQUAL,
    REG_CT_GREATER,
    REG_CT_GREATER_OR_EQUAL,
    REG_CT_LESS,
    REG_CT_LESS_OR_EQUAL,
    REG_CT_CONTAINS,
    REG_CT_STARTS_WITH,
    REG_CT_ENDS_WITH
};

struct NOTIFICATIONCONDITION {
    REG_COMPARISONTYPE ctComparisonType;
    DWORD dwMask;
    union {
        LPCWSTR psz;
        DWORD dw;
    } TargetValue;
};

HRESULT RegistryGetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* data);
HRESULT RegistryGetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPWSTR data, UINT cchData);
HRESULT RegistrySetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD data);
HRESULT RegistrySetString(HKEY root, LPCWSTR subKey, LPCWSTR valueName, LPCWSTR data);
// Posts `msg` to `hwnd` on every change of the value (wParam = the new DWORD value, lParam =
// `userData`), whoever made the change; `condition` may be null (every change).
HRESULT RegistryNotifyWindow(HKEY root, LPCWSTR subKey, LPCWSTR valueName, HWND hwnd, UINT msg, DWORD userData,
                             NOTIFICATIONCONDITION* condition, HREGNOTIFY* notify);
HRESULT RegistryCloseNotification(HREGNOTIFY notify);
