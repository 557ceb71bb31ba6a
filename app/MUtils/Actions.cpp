// Calls through the phone library; messages, the browser and notes through started programs.
#include "MUtils/Actions.h"

#include "MUtils/Text.h"

#include <platform/phone.h>

#include <string>

namespace {

constexpr WCHAR k_messaging_program[] = u"tmail.exe";
constexpr DWORD k_make_call_record_size = 28;

// Starts the messaging program with the pieces joined into `-service "SERVICE" -to "RECIPIENT"`;
// a line that would be cut is refused rather than sent to a shortened recipient.
template <std::size_t N>
HRESULT start_messaging(const LPCWSTR (&pieces)[N])
{
    WCHAR line[MESSAGE_COMMAND_LINE_MAX + 1] = {};
    for (LPCWSTR piece : pieces)
        if (!AppendText(line, MESSAGE_COMMAND_LINE_MAX + 1, piece))
            return E_INVALIDARG;
    return StartProgram(k_messaging_program, line);
}

} // namespace

HRESULT MakePhoneCall(LPCWSTR number, LPCWSTR)
{
    if (!number || !*number)
        return E_INVALIDARG;
    PHONEMAKECALLINFO info {};
    info.cbSize = k_make_call_record_size;
    info.pszDestAddress = number;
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
    const LPCWSTR service = account && *account ? account : u"ActiveSync";
    const LPCWSTR pieces[] = { u"-service \"", service, u"\" -to \"", address, u"\"" };
    return start_messaging(pieces);
}

HRESULT StartProgram(LPCWSTR program, LPCWSTR argument)
{
    if (!program || !argument)
        return E_INVALIDARG;
    // The platform may write into the command line, so it gets a copy of its own.
    std::u16string line(argument);
    PROCESS_INFORMATION info {};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info))
        return E_FAIL;
    CloseHandle(info.hProcess);
    return S_OK;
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
