// One change feed on pim.vol for the process, started when the first window registers; its
// handler runs on the UI thread and posts each contact change to every window that wants it.
#include "pim/notify.h"

#include "pim/records.h"
#include "pim/session.h"
#include "store/change_feed.h"
#include "wm/ui_thread.h"

#include <map>
#include <unistd.h>

namespace vq::pim {

namespace {

std::shared_ptr<store::ChangeFeed> g_feed;
std::map<HWND, DWORD> g_windows;

void deliver(const store::Change& change)
{
    if (change.topic != k_change_topic || !change.value)
        return;
    bool local = change.pid == getpid();
    UINT msg = notification_message(*change.value, local);
    if (!msg)
        return;
    WPARAM oid = static_cast<WPARAM>(std::stoull(change.item.empty() ? "0" : change.item));
    DWORD wanted = local ? PIMFOLDERNOTIFICATION_LOCAL : PIMFOLDERNOTIFICATION_REMOTE;
    for (auto it = g_windows.begin(); it != g_windows.end();) {
        if (!IsWindow(it->first)) {
            it = g_windows.erase(it);
            continue;
        }
        if (it->second & wanted)
            PostMessageW(it->first, msg, oid, olFolderContacts);
        ++it;
    }
}

} // namespace

UINT notification_message(std::int64_t kind, bool local)
{
    switch (static_cast<ChangeKind>(kind)) {
    case ChangeKind::created:
        return local ? PIM_ITEM_CREATED_LOCAL : PIM_ITEM_CREATED_REMOTE;
    case ChangeKind::deleted:
        return local ? PIM_ITEM_DELETED_LOCAL : PIM_ITEM_DELETED_REMOTE;
    case ChangeKind::changed:
        return local ? PIM_ITEM_CHANGED_LOCAL : PIM_ITEM_CHANGED_REMOTE;
    }
    return 0;
}

HRESULT notify_window(const std::shared_ptr<store::Store>& db, HWND window, DWORD kinds)
{
    if (!window || !IsWindow(window))
        return E_INVALIDARG;
    if (!kinds) {
        g_windows.erase(window);
        return S_OK;
    }
    // A device root changed under the process (tests) brings a new store file and a new feed.
    if (!g_feed || &g_feed->store() != db.get()) {
        auto feed = store::ChangeFeed::start(db, vq::wm::run_on_ui_thread);
        if (!feed.ok())
            return hresult_of(feed.status());
        g_feed = feed.value();
        g_windows.clear();
        g_feed->subscribe(deliver);
    }
    // Windows destroyed since are let go here too, not only at the next change: a program that
    // makes and destroys windows while nothing changes would otherwise keep every one of them.
    std::erase_if(g_windows, [](const auto& entry) { return !IsWindow(entry.first); });
    g_windows[window] = kinds & PIMFOLDERNOTIFICATION_ALL;
    return S_OK;
}

DWORD notified_kinds(HWND window)
{
    auto it = g_windows.find(window);
    return it == g_windows.end() ? 0 : it->second;
}

} // namespace vq::pim
