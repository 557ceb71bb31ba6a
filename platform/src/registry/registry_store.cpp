// Registry keys and values in SQLite. Names are matched through their case-folded form; the
// spelling of first creation is kept.
#include "registry/registry_store.h"

#include "base/text.h"
#include "fs/device.h"
#include "fs/device_store.h"
#include "store/change_feed.h"
#include "store/failure_note.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <unistd.h>

namespace vq::registry {

namespace {

// Keeps the registry in two SQLite tables, one of keys per hive and one of their values, both
// looked up by folded name. locate() turns a caller's key and value name into a Location, which
// the reading and writing functions take as already checked. get() reads in a read transaction;
// set() goes through update(), which like set_all() ends in write_value() inside a write
// transaction, where the value and its change-feed row are written together. They share one cached
// store from open_store(), and hresult_of() turns its failures into the caller's HRESULT.
const char* const migrations[] = {
    "CREATE TABLE reg_keys ("
    " id INTEGER PRIMARY KEY, hive INTEGER NOT NULL, path TEXT NOT NULL, fold TEXT NOT NULL,"
    " UNIQUE (hive, fold));"
    "CREATE TABLE reg_values ("
    " key INTEGER NOT NULL REFERENCES reg_keys (id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, fold TEXT NOT NULL, type INTEGER NOT NULL, data,"
    " PRIMARY KEY (key, fold));"
    "INSERT INTO reg_keys (hive, path, fold) VALUES (1, '', ''), (2, '', '');",
    // The phone's state values exist on every device, at rest.
    "INSERT INTO reg_keys (hive, path, fold) VALUES"
    " (1, 'System', 'system'), (1, 'System\\State', 'system\\state'),"
    " (1, 'System\\State\\Phone', 'system\\state\\phone'),"
    " (2, 'System', 'system'), (2, 'System\\State', 'system\\state'),"
    " (2, 'System\\State\\Phone', 'system\\state\\phone');"
    "INSERT INTO reg_values (key, name, fold, type, data)"
    " SELECT id, 'Active Call Count', 'active call count', 4, 0 FROM reg_keys"
    " WHERE hive = 1 AND fold = 'system\\state\\phone';"
    "INSERT INTO reg_values (key, name, fold, type, data)"
    " SELECT id, 'Missed Call Count', 'missed call count', 4, 0 FROM reg_keys"
    " WHERE hive = 2 AND fold = 'system\\state\\phone';",
};

// The cached store with the path and process it was opened for. It is reused only while both still
// match; g_lock guards it.
struct Opened {
    std::shared_ptr<store::Store> store;
    std::string path;
    pid_t pid = 0;
};
std::mutex g_lock;
Opened g_opened;

// Store failures are shown once each on stderr: the caller only sees an HRESULT.
void report(const store::Status& status)
{
    static std::mutex lock;
    static std::set<std::string> shown;
    std::lock_guard guard(lock);
    // insert() reports whether the message is new, so a failure that repeats on every call prints
    // a single line per process.
    if (shown.insert(status.message()).second)
        std::fprintf(stderr, "%s: registry: %s\n", fs::executable_name().c_str(), status.message().c_str());
}

std::optional<std::string> fold_utf8(std::u16string_view text) { return text::to_utf8(text::fold(text)); }

} // namespace

// Built from the folded key, so every spelling of a key shares one topic: System\State\Phone under
// hive 2 gives "HKCU\system\state\phone".
std::string Location::topic() const { return (hive == 1 ? "HKLM\\" : "HKCU\\") + key_fold; }

// Fills `out` as it goes, so after a refusal it may be half set and must not be used. An empty
// subkey is valid and means the hive's own root key, with an empty path and fold.
HRESULT locate(HKEY root, LPCWSTR subKey, LPCWSTR valueName, Location& out, std::string* why)
{
    auto refuse = [&](std::string reason) {
        if (why)
            *why = std::move(reason);
        return E_INVALIDARG;
    };
    if (root == HKEY_LOCAL_MACHINE)
        out.hive = 1;
    else if (root == HKEY_CURRENT_USER)
        out.hive = 2;
    else
        return refuse("the key is under neither HKLM nor HKCU");
    std::u16string_view key = text::view(subKey);
    out.path.clear();
    if (!key.empty()) {
        std::size_t start = 0;
        for (;;) {
            // Tested before a component is added, so exactly max_key_depth names pass and the next
            // one is refused.
            if (out.path.size() == max_key_depth)
                return refuse("the key is more than " + std::to_string(max_key_depth) + " levels deep");
            std::size_t end = key.find(u'\\', start);
            std::u16string_view part = key.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos
                                                                                          : end - start);
            // For "a\" the search resumes at the end of the text and yields an empty part, so a
            // trailing backslash is caught here just like a doubled one.
            if (part.empty())
                return refuse("the key has an empty name in its path (a leading, trailing or doubled \\)");
            if (part.size() > max_key_name)
                return refuse("a name in the key's path is longer than " + std::to_string(max_key_name) +
                              " characters");
            out.path.emplace_back(part);
            if (end == std::u16string_view::npos)
                break;
            start = end + 1;
        }
    }
    out.value_name = text::view(valueName);
    if (out.value_name.size() > max_value_name)
        return refuse("the value name is longer than " + std::to_string(max_value_name) + " characters");
    // The whole subkey is folded at once, separators included. The result has to equal the fold
    // make_key() stores for the full path, or lookups would miss the row.
    std::optional<std::string> key_fold = fold_utf8(key);
    std::optional<std::string> value_fold = fold_utf8(out.value_name);
    if (!key_fold || !value_fold)
        return refuse("the key or value name has an unpaired surrogate");
    out.key_fold = *key_fold;
    out.value_fold = *value_fold;
    return S_OK;
}

HRESULT check_value(const Value& value, std::string* why)
{
    std::string reason;
    // The length limit concerns string values alone, while the surrogate test below covers the
    // text of any type, since writers convert it to UTF-8 whatever the type.
    if (value.type == type_string && value.text.size() > max_text)
        reason = "the text is longer than the " + std::to_string(max_text) + " characters a value holds";
    else if (!text::to_utf8(value.text))
        reason = "the text has an unpaired surrogate";
    else
        return S_OK;
    if (why)
        *why = reason;
    return E_INVALIDARG;
}

HRESULT hresult_of(const store::Status& status)
{
    if (status.ok())
        return S_OK;
    // Reached only for real failures, so a missing value, which get() answers itself, is neither
    // printed nor noted.
    report(status);
    HRESULT hr = HRESULT_FROM_WIN32(ERROR_REGISTRY_IO_FAILED);
    switch (status.fault()) {
    case store::Fault::busy:
        hr = HRESULT_FROM_WIN32(ERROR_BUSY);
        break;
    case store::Fault::corrupt:
    case store::Fault::version:
        hr = HRESULT_FROM_WIN32(ERROR_BADDB);
        break;
    default:
        break;
    }
    store::note_failure(hr, status);
    return hr;
}

store::Result<std::shared_ptr<store::Store>> open_store()
{
    std::lock_guard guard(g_lock);
    std::string path = fs::device_root() + "/registry.db";
    // All three must match: a changed device root needs another file, and a forked child has a
    // different pid and must not go on using its parent's SQLite connection.
    if (g_opened.store && g_opened.path == path && g_opened.pid == getpid())
        return g_opened.store;
    g_opened = Opened {};
    if (!fs::make_device_root())
        return store::Status(store::Fault::cannot_open, "cannot make the device folder " + fs::device_root());
    store::Result<std::shared_ptr<store::Store>> opened = fs::open_device_store(path, store::OpenMode::create);
    if (!opened.ok())
        return opened.status();
    if (store::Status s = opened.value()->migrate("registry", migrations); !s.ok())
        return s;
    if (store::Status s = store::enable_changes(*opened.value()); !s.ok())
        return s;
    // Cached only after migration and the change feed have both succeeded; if either fails the
    // cache stays empty and the next call starts again.
    g_opened = Opened { opened.value(), path, getpid() };
    return opened.value();
}

namespace {

store::Status read_value(store::Store& db, const Location& where, bool& found, Value& out)
{
    store::Result<store::Statement> q = db.prepare(
        "SELECT v.type, v.data FROM reg_values v JOIN reg_keys k ON k.id = v.key"
        " WHERE k.hive = ? AND k.fold = ? AND v.fold = ?");
    if (!q.ok())
        return q.status();
    q->bind(1, std::int64_t(where.hive)).bind(2, where.key_fold).bind(3, where.value_fold);
    store::Result<bool> row = q->step();
    if (!row.ok())
        return row.status();
    found = row.value();
    if (found) {
        out.type = DWORD(q->int64(0));
        // The stored type decides which field is filled and the other is left at its default, so
        // that comparing two Values in write_value() is meaningful.
        out.dword = out.type == type_dword ? DWORD(q->int64(1)) : 0;
        out.text = out.type == type_string ? q->text16(1) : std::u16string();
    }
    return {};
}

// The key's id, made with every missing ancestor.
store::Status make_key(store::Store& db, const Location& where, std::int64_t& id)
{
    std::u16string path;
    // Starts at 0 for the hive's root row, then adds a level each time: for Software\Foo it tries
    // "", "Software" and "Software\Foo". Rows already there are left alone, which keeps their
    // first spelling. The conversions are dereferenced directly, so the Location must have passed
    // locate().
    for (std::size_t i = 0; i <= where.path.size(); ++i) {
        if (i > 0)
            path += (i > 1 ? u"\\" : u"") + where.path[i - 1];
        std::optional<std::string> fold = fold_utf8(path);
        std::optional<std::string> spelling = text::to_utf8(path);
        store::Result<store::Statement> insert = db.prepare(
            "INSERT INTO reg_keys (hive, path, fold) VALUES (?, ?, ?) ON CONFLICT (hive, fold) DO NOTHING");
        if (!insert.ok())
            return insert.status();
        insert->bind(1, std::int64_t(where.hive)).bind(2, *spelling).bind(3, *fold);
        if (store::Status s = insert->run(); !s.ok())
            return s;
    }
    // An insert that met an existing row gives no id for it, so the id is looked up whether the
    // key is new or old.
    store::Result<store::Statement> q = db.prepare("SELECT id FROM reg_keys WHERE hive = ? AND fold = ?");
    if (!q.ok())
        return q.status();
    q->bind(1, std::int64_t(where.hive)).bind(2, where.key_fold);
    store::Result<bool> row = q->step();
    if (!row.ok())
        return row.status();
    id = q->int64(0);
    return {};
}

} // namespace

HRESULT get(const Location& where, Value& out)
{
    store::Result<std::shared_ptr<store::Store>> db = open_store();
    if (!db.ok())
        return hresult_of(db.status());
    bool found = false;
    Value value;
    // Reads into a local Value, so the caller's `out` changes only when the value was found.
    store::Status s = db.value()->read([&] { return read_value(*db.value(), where, found, value); });
    if (!s.ok())
        return hresult_of(s);
    if (!found)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    out = value;
    return S_OK;
}

namespace {

// Inside a write transaction: one value, unless it holds this type and data already.
store::Status write_value(store::Store& db, const Location& where, const Value& value, const std::string& text)
{
    bool found = false;
    Value old;
    // Also the way out when nothing would change: the status is then ok, and neither the key, the
    // value nor a change row is written.
    if (store::Status s = read_value(db, where, found, old); !s.ok() || (found && old == value))
        return s;
    std::int64_t key = 0;
    if (store::Status s = make_key(db, where, key); !s.ok())
        return s;
    store::Result<store::Statement> upsert = db.prepare(
        "INSERT INTO reg_values (key, name, fold, type, data) VALUES (?, ?, ?, ?, ?)"
        " ON CONFLICT (key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
    if (!upsert.ok())
        return upsert.status();
    std::optional<std::string> name = text::to_utf8(where.value_name);
    upsert->bind(1, key).bind(2, name.value_or("")).bind(3, where.value_fold).bind(4, std::int64_t(value.type));
    if (value.type == type_dword)
        upsert->bind(5, std::int64_t(value.dword));
    else
        upsert->bind(5, text);
    if (store::Status s = upsert->run(); !s.ok())
        return s;
    // Exactly one of the two is set, matching the type, so the feed row carries the new data
    // itself.
    std::optional<std::int64_t> dword;
    std::optional<std::string_view> changed_text;
    if (value.type == type_dword)
        dword = value.dword;
    else
        changed_text = text;
    return store::record_change(db, where.topic(), where.value_fold, dword, changed_text);
}

} // namespace

HRESULT set(const Location& where, const Value& value)
{
    if (HRESULT hr = check_value(value); FAILED(hr))
        return hr;
    return update(where, [&](const std::optional<Value>&) { return value; });
}

HRESULT set_all(std::span<const std::pair<Location, Value>> values)
{
    std::vector<std::string> texts;
    // Every value is checked and converted before the store is opened, so one bad entry means that
    // none is written. texts[i] belongs to values[i].
    for (const auto& [where, value] : values) {
        if (HRESULT hr = check_value(value); FAILED(hr))
            return hr;
        std::optional<std::string> text = text::to_utf8(value.text);
        if (!text || !text::to_utf8(where.value_name))
            return E_INVALIDARG;
        texts.push_back(std::move(*text));
    }
    store::Result<std::shared_ptr<store::Store>> opened = open_store();
    if (!opened.ok())
        return hresult_of(opened.status());
    store::Store& db = *opened.value();
    return hresult_of(db.write([&]() -> store::Status {
        // Written in the order given, so when a value is listed twice the later entry wins.
        for (size_t i = 0; i < values.size(); ++i)
            if (store::Status s = write_value(db, values[i].first, values[i].second, texts[i]); !s.ok())
                return s;
        return {};
    }));
}

// `next` runs inside the write transaction, on the value as it stands then. Two processes that
// each add 1 to a count of 2 therefore end at 4, not 3.
HRESULT update(const Location& where, const std::function<Value(const std::optional<Value>& present)>& next)
{
    // write_value() would store an empty name for one it cannot convert, so such a name is turned
    // away first.
    if (!text::to_utf8(where.value_name))
        return E_INVALIDARG;
    store::Result<std::shared_ptr<store::Store>> opened = open_store();
    if (!opened.ok())
        return hresult_of(opened.status());
    store::Store& db = *opened.value();
    bool bad_text = false;
    HRESULT hr = hresult_of(db.write([&]() -> store::Status {
        bool found = false;
        Value old;
        if (store::Status s = read_value(db, where, found, old); !s.ok())
            return s;
        Value value = next(found ? std::optional<Value>(old) : std::nullopt);
        std::optional<std::string> text = text::to_utf8(value.text);
        if (!text || FAILED(check_value(value))) {
            // A result that fails the check is the caller's mistake, not the store's: the
            // transaction ends with an ok status and nothing written, so hresult_of() does not
            // report it, and the flag becomes E_INVALIDARG afterwards.
            bad_text = true;
            return {};
        }
        return write_value(db, where, value, *text);
    }));
    return bad_text ? E_INVALIDARG : hr;
}

} // namespace vq::registry
