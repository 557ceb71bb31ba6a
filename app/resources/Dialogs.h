// Dialog templates 101 (options) and 102 (SIM entry) and the identifiers of their controls. The
// program's resource table lists each as an RT_DIALOG resource: data = the template's address,
// size = sizeof(VQ_DLGTEMPLATE).
#pragma once

#include <platform/win.h>

// Options dialog (IDD_OPTIONS)
constexpr WORD IDC_OPT_CMB_SKIN = 1010;
constexpr WORD IDC_OPT_LBL_SKIN = 1011;
constexpr WORD IDC_OPT_LBL_LANGUAGE = 1012;
constexpr WORD IDC_OPT_CMB_LANGUAGE = 1013;
constexpr WORD IDC_OPT_LBL_CONTACTS = 1014;
constexpr WORD IDC_OPT_CHE_CONTACTS_SHOWIMAGES = 1015;
constexpr WORD IDC_OPT_CHE_CONTACTS_SINGLELINE = 1016;
constexpr WORD IDC_OPT_LBL_FAVORITES = 1017;
constexpr WORD IDC_OPT_CHE_FAVORITES_SHOWIMAGES = 1018;
constexpr WORD IDC_OPT_CHE_FAVORITES_SINGLELINE = 1019;
constexpr WORD IDC_OPT_LBL_EMAILACCOUNT = 1020;
constexpr WORD IDC_OPT_CMB_EMAILACCOUNT = 1021;
constexpr WORD IDC_OPT_LBL_BROWSERPATH = 1022;
constexpr WORD IDC_OPT_EDT_BROWSERPATH = 1023;
constexpr WORD IDC_OPT_LBL_NAMEFORMAT = 1024;
constexpr WORD IDC_OPT_CMB_NAMEFORMAT = 1025;

// SIM entry dialog (IDD_SIM_ENTRY)
constexpr WORD IDC_SIM_LBL_NAME = 1030;
constexpr WORD IDC_SIM_EDT_NAME = 1031;
constexpr WORD IDC_SIM_LBL_NUMBER = 1033;
constexpr WORD IDC_SIM_EDT_NUMBER = 1034;

extern const VQ_DLGTEMPLATE g_optionsDialogTemplate;
extern const VQ_DLGTEMPLATE g_simEntryDialogTemplate;
