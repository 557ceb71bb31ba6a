// Calls through the phone library; messages, the browser and notes through started programs.
#include "MUtils/Actions.h"

#include "MUtils/Text.h"

#include <platform/phone.h>

#include <string>
#include <string_view>

namespace {

constexpr WCHAR kMessagingProgram[] = u"tmail.exe";
// The make-call record's size here (28 where pointers take 32 bits): it covers the called party.
constexpr DWORD kMakeCallRecordSize = sizeof(PHONEMAKECALLINFO);
// The desktop's opener of addresses, found on the program search path.
constexpr WCHAR kDesktopOpener[] = u"xdg-open";

// Starts the messaging program with the pieces joined into `-service "SERVICE" -to "RECIPIENT"`
// (or `-to "RECIPIENT"` alone); a line that would be cut is refused rather than sent to a
// shortened recipient.
template <std::size_t N>
HRESULT start_messaging(const LPCWSTR (&pieces)[N])
{
    WCHAR line[MESSAGE_COMMAND_LINE_MAX + 1] = {};
    for (LPCWSTR piece : pieces)
        if (!AppendText(line, MESSAGE_COMMAND_LINE_MAX + 1, piece))
            return E_INVALIDARG;
    return StartProgram(kMessagingProgram, line);
}

// The scheme an address starts with, in lower case ("http" of "HTTP://x"); empty when it starts
// with none ("www.example.org", "example.org:8080/a://b").
std::u16string scheme_of(LPCWSTR address)
{
    std::u16string scheme;
    for (LPCWSTR at = address; *at; ++at) {
        WCHAR c = *at;
        if (c == u':')
            return at[1] == u'/' && at[2] == u'/' ? scheme : std::u16string();
        bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        bool later = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!letter && !(later && !scheme.empty()))
            return {};
        scheme += letter && c <= u'Z' ? static_cast<WCHAR>(c - u'A' + u'a') : c;
    }
    return {};
}

} // namespace

HRESULT MakePhoneCall(LPCWSTR number, LPCWSTR name)
{
    if (!number || !*number)
        return E_INVALIDARG;
    PHONEMAKECALLINFO info {};
    info.cbSize = kMakeCallRecordSize;
    info.pszDestAddress = number;
    // The phone logs the call under the name it was placed to; without one, it names the caller
    // from the contact store.
    info.pszCalledParty = name && *name ? name : nullptr;
    return PhoneMakeCall(&info) == -1 ? E_FAIL : S_OK;
}

HRESULT SendTextMessage(LPCWSTR number, LPCWSTR name)
{
    if (!number || !name)
        return E_INVALIDARG;
    const LPCWSTR pieces[] = { u"-service \"SMS\" -to \"\\\"", name, u"\\\" <", number, u">\"" };
    return start_messaging(pieces);
}

HRESULT SendEmail(LPCWSTR account, LPCWSTR address)
{
    if (!address)
        return E_INVALIDARG;
    const LPCWSTR service = account && *account ? account : DEFAULT_EMAIL_ACCOUNT;
    if (std::u16string_view(service) == ANY_EMAIL_ACCOUNT) {
        const LPCWSTR pieces[] = { u"-to \"", address, u"\"" };
        return start_messaging(pieces);
    }
    const LPCWSTR pieces[] = { u"-service \"", service, u"\" -to \"", address, u"\"" };
    return start_messaging(pieces);
}

HRESULT StartProgram(LPCWSTR program, LPCWSTR argument)
{
    if (!program || !argument)
        return E_INVALIDARG;
    // With no program the platform would run the argument's first word instead.
    if (!*program)
        return E_FAIL;
    // The platform may write into the command line, so it gets a copy of its own.
    std::u16string line(argument);
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        return E_FAIL;
    CloseHandle(info.hProcess);
    return S_OK;
}

HRESULT BrowseWebPage(LPCWSTR browserPath, LPCWSTR address)
{
    if (!address)
        return E_INVALIDARG;
    if (browserPath && *browserPath) {
        HRESULT hr = StartProgram(browserPath, address);
        // A browser that exists but cannot start is a failure; only a missing one is replaced.
        if (SUCCEEDED(hr) || GetLastError() != ERROR_FILE_NOT_FOUND)
            return hr;
    }
    // The desktop hands what it is given to whatever handles it, programs included: it gets web
    // addresses only.
    std::u16string scheme = scheme_of(address);
    if (!scheme.empty() && scheme != u"http" && scheme != u"https")
        return E_INVALIDARG;
    std::u16string page = scheme.empty() ? u"http://" + std::u16string(address) : std::u16string(address);
    return StartProgram(kDesktopOpener, page.c_str());
}

bool FileExists(LPCWSTR path)
{
    if (!path)
        return false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}
