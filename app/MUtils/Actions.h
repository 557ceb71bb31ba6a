// Hands calls, messages, programs and note files to the phone's own software.
#pragma once

#include <platform/win.h>

// Longest command line handed to the messaging program, in characters.
constexpr int MESSAGE_COMMAND_LINE_MAX = 199;

// Asks the phone to dial `number`, placed to `name` (null or empty: the phone names the call from
// the contact store). E_INVALIDARG for a null or empty number, E_FAIL when the phone refuses.
HRESULT MakePhoneCall(LPCWSTR number, LPCWSTR name);
// Starts the messaging program for a text message to `name` <`number`>. E_INVALIDARG for a null
// argument or a command line longer than MESSAGE_COMMAND_LINE_MAX (a cut line would address
// someone else), E_FAIL when the program cannot be started.
HRESULT SendTextMessage(LPCWSTR number, LPCWSTR name);
// The e-mail account used without one set, and the account that names none: the messaging
// program chooses (the options dialog offers it as "All").
constexpr WCHAR DEFAULT_EMAIL_ACCOUNT[] = u"ActiveSync";
constexpr WCHAR ANY_EMAIL_ACCOUNT[] = u"All";

// Starts the messaging program for an e-mail to `address` from `account` (DEFAULT_EMAIL_ACCOUNT
// when null or empty; for ANY_EMAIL_ACCOUNT no account is named and the messaging program uses
// its own). Fails as SendTextMessage does.
HRESULT SendEmail(LPCWSTR account, LPCWSTR address);
// Starts `program` with `argument` as its command line and does not wait for it. E_INVALIDARG
// for a null argument or program, E_FAIL for an empty program or one that cannot be started.
HRESULT StartProgram(LPCWSTR program, LPCWSTR argument);
// Opens the web page `address` with the browser `browserPath`. When that names no program that
// exists (or nothing), the desktop's own handler of web addresses opens it instead, given only
// http and https addresses ("www.example.org" becomes "http://www.example.org"). E_INVALIDARG
// for a null address or another scheme, E_FAIL when nothing could be started.
HRESULT BrowseWebPage(LPCWSTR browserPath, LPCWSTR address);
// True when the file can be opened for reading (sharing reading and writing); it is closed at once.
bool FileExists(LPCWSTR path);
