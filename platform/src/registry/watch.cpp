// One change feed on registry.db serves every watch of the process; it lives while any watch does.
// A condition is tested against the new value: the callback runs when it holds.
#include "registry/watch.h"

#include "base/text.h"
#include "registry/registry_store.h"

#include <map>
#include <mutex>

namespace vq::registry {

namespace {

struct Condition {
    REG_COMPARISONTYPE type = REG_CT_ANYCHANGE;
    DWORD mask = 0;
    DWORD dword = 0;
    bool textual = false; // compares strings (the target is text)
    std::u16string text;  // folded: string comparisons ignore case
};

struct Watch {
    std::string topic;
    std::string item;
    Condition condition;
    std::shared_ptr<store::ChangeFeed> feed;
    int subscription = 0;
};

std::mutex g_lock;
std::weak_ptr<store::ChangeFeed> g_feed;
std::map<int, Watch> g_watches;
int g_next_id = 1;

template <typename T>
bool compare(REG_COMPARISONTYPE type, const T& value, const T& target)
{
    switch (type) {
    case REG_CT_EQUAL:
        return value == target;
    case REG_CT_NOT_EQUAL:
        return value != target;
    case REG_CT_GREATER:
        return value > target;
    case REG_CT_GREATER_OR_EQUAL:
        return value >= target;
    case REG_CT_LESS:
        return value < target;
    case REG_CT_LESS_OR_EQUAL:
        return value <= target;
    default:
        return false;
    }
}

bool holds(const Condition& c, const store::Change& change)
{
    if (c.type == REG_CT_ANYCHANGE)
        return true;
    if (!c.textual) {
        if (!change.value)
            return false;
        return compare(c.type, DWORD(*change.value) & c.mask, c.dword & c.mask);
    }
    if (!change.text)
        return false;
    std::optional<std::u16string> value = text::to_utf16(*change.text);
    if (!value)
        return false;
    std::u16string v = text::fold(*value);
    switch (c.type) {
    case REG_CT_CONTAINS:
        return v.find(c.text) != std::u16string::npos;
    case REG_CT_STARTS_WITH:
        return v.starts_with(c.text);
    case REG_CT_ENDS_WITH:
        return v.ends_with(c.text);
    default:
        return compare(c.type, v, c.text);
    }
}

// The union in the condition holds text for the string comparisons, and for the others when
// the value is a string now; otherwise a number.
HRESULT read_condition(const Location& where, const NOTIFICATIONCONDITION* in, Condition& out)
{
    if (!in)
        return S_OK;
    if (in->ctComparisonType < REG_CT_ANYCHANGE || in->ctComparisonType > REG_CT_ENDS_WITH)
        return E_INVALIDARG;
    out.type = in->ctComparisonType;
    out.mask = in->dwMask;
    if (out.type == REG_CT_ANYCHANGE)
        return S_OK;
    Value current;
    bool string_now = SUCCEEDED(get(where, current)) && current.type == type_string;
    out.textual = out.type >= REG_CT_CONTAINS || string_now;
    if (!out.textual) {
        out.dword = in->TargetValue.dw;
        return S_OK;
    }
    if (!in->TargetValue.psz)
        return E_INVALIDARG;
    out.text = text::fold(in->TargetValue.psz);
    return S_OK;
}

} // namespace

HRESULT watch(HKEY root, LPCWSTR subKey, LPCWSTR valueName, const NOTIFICATIONCONDITION* condition, Notify notify,
              store::ChangeFeed::Dispatch dispatch, int& id)
{
    Location where;
    if (HRESULT hr = locate(root, subKey, valueName, where); FAILED(hr))
        return hr;
    Watch w { where.topic(), where.value_fold, {}, nullptr, 0 };
    if (HRESULT hr = read_condition(where, condition, w.condition); FAILED(hr))
        return hr;
    store::Result<std::shared_ptr<store::Store>> db = open_store();
    if (!db.ok())
        return hresult_of(db.status());

    std::lock_guard guard(g_lock);
    w.feed = g_feed.lock();
    // Watches of a registry file that is no longer the device's keep their own feed.
    if (!w.feed || &w.feed->store() != db.value().get()) {
        store::Result<std::shared_ptr<store::ChangeFeed>> feed = store::ChangeFeed::start(db.value(),
                                                                                          std::move(dispatch));
        if (!feed.ok())
            return hresult_of(feed.status());
        w.feed = feed.value();
        g_feed = w.feed;
    }
    w.subscription = w.feed->subscribe(
        [topic = w.topic, item = w.item, cond = w.condition, notify](const store::Change& c) {
            if (c.topic == topic && c.item == item && holds(cond, c))
                notify(c.value ? DWORD(*c.value) : 0);
        });
    id = g_next_id++;
    g_watches.emplace(id, std::move(w));
    return S_OK;
}

HRESULT unwatch(int id)
{
    std::lock_guard guard(g_lock);
    auto it = g_watches.find(id);
    if (it == g_watches.end())
        return E_INVALIDARG;
    it->second.feed->unsubscribe(it->second.subscription);
    // The feed goes with its last watch; a poll in progress holds its own reference, so this
    // may happen inside a callback.
    g_watches.erase(it);
    return S_OK;
}

} // namespace vq::registry
