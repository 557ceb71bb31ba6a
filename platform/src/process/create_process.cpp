// CreateProcessW: a device program runs in the platform; a host program is spawned with the
// argument text as its one argument.
#include "base/text.h"
#include "fs/device.h"
#include "process/command_line.h"
#include "process/device_programs.h"
#include "process/spawn.h"

#include <optional>
#include <string_view>

using namespace vq;

namespace {

// Starts programs and hands out Process handles that the wait and exit-code calls look up again.
// CreateProcessW settles the program and its argument text, tries the device programs, then
// resolves a host executable and spawns it. Both routes end in started, which fills the caller's
// info if there is one.
BOOL started(std::shared_ptr<process::Process> p, LPPROCESS_INFORMATION info)
{
    if (info) {
        // The id has to be read before std::move(p) below gives the process away.
        info->dwProcessId = p->id();
        info->dwThreadId = 0;
        info->hThread = nullptr;
        info->hProcess = base::insert_handle(std::move(p));
    }
    return TRUE;
}

// Compares the mount as a prefix, folding only A to Z. A path no longer than the mount is refused
// first, which also keeps path[i] in range.
bool in_app_folder(std::u16string_view path)
{
    std::u16string_view mount = fs::app_mount;
    if (path.size() <= mount.size())
        return false;
    for (std::size_t i = 0; i < mount.size(); ++i) {
        auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (lower(path[i]) != lower(mount[i]))
            return false;
    }
    return true;
}

BOOL failed(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

} // namespace

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION info)
{
    process::ProgramAndArguments what;
    // With an application name the whole command line is argument text; without one its first item
    // is the program. So the line view "a b" c gives the program view and ends as two argv
    // entries: view, and "a b" c with its quotes kept.
    if (applicationName && *applicationName)
        what = { applicationName, commandLine ? commandLine : u"" };
    else if (commandLine)
        what = process::split_program(commandLine);
    if (what.program.empty())
        return failed(ERROR_INVALID_PARAMETER);

    // This lookup comes before the backslash test below, which refuses device paths outside the
    // app folder and so must not see a device program's \Windows path first.
    if (auto program = process::find_device_program(what.program)) {
        if (!program(what.arguments))
            return FALSE;
        return started(std::make_shared<process::Process>(DWORD(0)), info);
    }
    std::optional<std::string> program;
    if (what.program.front() == u'\\') {
        // The executable's own folder is mounted in the device, so this program can start itself
        // by its module name; every other device path names nothing that can run here (the
        // device folder holds the user's data, not programs).
        if (!in_app_folder(what.program))
            return failed(ERROR_FILE_NOT_FOUND);
        fs::HostPath host = fs::to_host(what.program);
        if (!host.ok())
            return failed(host.error);
        program = host.path;
    } else {
        program = text::to_utf8(what.program);
    }
    auto arguments = text::to_utf8(what.arguments);
    if (!program || !arguments)
        return failed(ERROR_INVALID_PARAMETER);
    std::vector<std::string> argv { *program };
    // Without argument text argv holds the program alone, not an extra empty argument.
    if (!arguments->empty())
        argv.push_back(*arguments);
    DWORD error = 0;
    auto p = process::spawn(argv, &error);
    if (!p)
        return failed(error);
    return started(std::move(p), info);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    auto p = base::find_handle_as<process::Process>(handle);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return p->wait(timeoutMs) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode)
{
    auto p = base::find_handle_as<process::Process>(process);
    // When both are wrong, the bad handle is reported rather than the null exitCode.
    if (!p || !exitCode)
        return failed(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    *exitCode = p->exit_code();
    return TRUE;
}
