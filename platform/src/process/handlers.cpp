// The messaging and notes programs. Messaging files the message in the device's Outbox and hands
// it to the desktop's handler when there is one; notes opens the note file on the desktop.
#include "process/device_programs.h"

#include "fs/device.h"
#include "mapi/message_store.h"
#include "process/spawn.h"
#include "process/tmail.h"

#include <platform/locale.h>

#include <sys/stat.h>

namespace vq::process {

namespace {

BOOL fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

DWORD error_from_fault(store::Fault fault)
{
    switch (fault) {
    case store::Fault::not_found:
        return ERROR_FILE_NOT_FOUND;
    case store::Fault::constraint:
        return ERROR_INVALID_PARAMETER; // no such message store
    case store::Fault::busy:
        return ERROR_SHARING_VIOLATION;
    default:
        return ERROR_INVALID_DATA;
    }
}

} // namespace

BOOL run_tmail(const std::u16string& arguments)
{
    auto request = parse_tmail_command_line(arguments);
    if (!request)
        return fail(ERROR_INVALID_PARAMETER);
    if (request->service.empty()) { // an e-mail from the account the messaging program takes
        auto account = mapi::default_mail_store();
        if (!account.ok())
            return fail(error_from_fault(account.status().fault()));
        request->service = account.value();
    }
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    mapi::OutboxMessage message { 0, request->service, request->name, request->address,
                                  (std::uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime };
    if (store::Status s = mapi::add_to_outbox(message); !s.ok())
        return fail(error_from_fault(s.fault()));
    open_with_desktop(message_uri(*request));
    return TRUE;
}

BOOL run_notes(const std::u16string& arguments)
{
    std::u16string path = arguments;
    if (path.size() >= 2 && path.front() == u'"' && path.back() == u'"')
        path = path.substr(1, path.size() - 2);
    fs::HostPath host = fs::to_host(path);
    if (!host.ok())
        return fail(host.error);
    struct stat st {};
    if (stat(host.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(ERROR_FILE_NOT_FOUND);
    // Without a desktop the note simply is not shown; the program still ran.
    open_with_desktop(host.path);
    return TRUE;
}

} // namespace vq::process
