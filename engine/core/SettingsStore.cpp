#include "engine/core/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/core/SettingsFiles.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;
using settings_files::Companion;

// Stored in the "type" column; the value column keeps SQLite's own storage
// class, so the file stays readable with the sqlite3 shell.
enum StoredType : int { kStoredInt = 0, kStoredFloat = 1, kStoredString = 2 };

constexpr int kBusyTimeoutMs = 2000;

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Describe(sqlite3* db, int rc) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return fmt::format("{} (SQLite code {})", message, rc);
}

// Same type and same bits: a float NaN equals itself, 0.0f and -0.0f differ.
template <class V>
bool SameValue(const V& a, const V& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

// One SQLite connection with its prepared statements. Not thread-safe by
// itself: SettingsStore serialises every call under its mutex.
class SettingsDatabase {
public:
    // Corrupt: not a sound settings database (moved aside). ReadOnly: it cannot
    // be written here. CantOpen: SQLite could not open it or its journals.
    enum class Failure { None, Corrupt, ReadOnly, CantOpen, Other };
    struct Opened {
        std::unique_ptr<SettingsDatabase> db;
        Failure failure = Failure::None;
        std::string error;
    };

    // Opens the file for reading and writing and checks it is a sound settings
    // database of ours; then makes one test write, so a file that only looks
    // writable is found here rather than at the first save. On success the
    // stored values are delivered through `load`.
    template <class Load>
    static Opened OpenForWriting(const fs::path& file, Load&& load);

    // Reads a file that cannot be written (file or folder write-protected)
    // without creating anything beside it, committed WAL content included.
    // The result holds no connection: every write fails.
    template <class Load>
    static Opened OpenForReading(const fs::path& file, Load&& load);

    template <class Value>
    bool Put(std::string_view key, const Value& value, std::string& error) {
        sqlite3_stmt* s = put_.get();
        BindKey(s, key);
        std::visit(
            [s](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::int32_t>) {
                    sqlite3_bind_int(s, 2, kStoredInt);
                    sqlite3_bind_int(s, 3, v);
                } else if constexpr (std::is_same_v<T, float>) {
                    sqlite3_bind_int(s, 2, kStoredFloat);
                    // SQLite has no NaN: it would store NULL, which reads back as NaN.
                    sqlite3_bind_double(s, 3, static_cast<double>(v));
                } else {
                    sqlite3_bind_int(s, 2, kStoredString);
                    sqlite3_bind_text(s, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
                }
            },
            value);
        return Run(s, error);
    }

    bool Delete(std::string_view key, std::string& error) {
        BindKey(delete_.get(), key);
        return Run(delete_.get(), error);
    }

    bool DeleteAll(std::string& error) { return Run(deleteAll_.get(), error); }

private:
    explicit SettingsDatabase(Connection db) : db_(std::move(db)) {}

    // Looks before changing anything: a file that is not ours must be moved
    // aside exactly as it was found. Sets `hasTable` when the settings table
    // exists; on failure fills `result`.
    bool Inspect(bool& hasTable, Opened& result);
    bool Fail(Opened& result, int rc, std::string what = {}) const;

    // Hands every readable row to `load`; returns SQLITE_DONE or the error.
    template <class Load>
    static int LoadRows(sqlite3_stmt* s, const fs::path& file, Load& load);

    static void BindKey(sqlite3_stmt* s, std::string_view key) {
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }

    // One statement is one committed transaction (autocommit): when step
    // returns DONE the commit, including its fsync, has completed.
    bool Run(sqlite3_stmt* s, std::string& error) {
        if (!s) {
            error = "the file could only be opened read-only";
            return false;
        }
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE) error = Describe(db_.get(), rc);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        // An I/O error can leave the implicit transaction open; roll it back so
        // the next write starts clean and nothing half-done is committed later.
        if (rc != SQLITE_DONE && !sqlite3_get_autocommit(db_.get()))
            sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return rc == SQLITE_DONE;
    }

    Statement Prepare(const char* sql, int& rc) {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        return Statement(s);
    }

    // Runs a statement that may return rows and hands back the first column of
    // the first row (pragmas).
    int Query(const char* sql, std::string* firstValue) {
        int rc = SQLITE_OK;
        Statement s = Prepare(sql, rc);
        if (rc != SQLITE_OK) return rc;
        bool first = true;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            if (first && firstValue) {
                const auto* text = sqlite3_column_text(s.get(), 0);
                *firstValue = text ? reinterpret_cast<const char*>(text) : "";
            }
            first = false;
        }
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    Connection db_;
    Statement put_, delete_, deleteAll_;
};

template <class Load>
int SettingsDatabase::LoadRows(sqlite3_stmt* s, const fs::path& file, Load& load) {
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        const int type = sqlite3_column_int(s, 1);
        const int storage = sqlite3_column_type(s, 2);
        bool ok = false;
        if (type == kStoredInt && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
                load(std::move(key), static_cast<std::int32_t>(v));
                ok = true;
            }
        } else if (type == kStoredFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            load(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
            ok = true;
        } else if (type == kStoredFloat && storage == SQLITE_NULL) {
            load(std::move(key), std::numeric_limits<float>::quiet_NaN());
            ok = true;
        } else if (type == kStoredString && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            const void* data = storage == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(s, 2))
                                                      : sqlite3_column_blob(s, 2);
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s, 2));
            load(std::move(key), std::string(static_cast<const char*>(data ? data : ""), size));
            ok = true;
        }
        if (!ok)
            Log::Warning("settings: ignoring the stored value of '{}' in {} (type {}, storage class {})",
                         std::string_view(keyText ? keyText : ""), file.string(), type, storage);
    }
    return rc;
}

namespace {
SettingsDatabase::Failure Classify(int rc) {
    if (IsCorruption(rc)) return SettingsDatabase::Failure::Corrupt;
    switch (rc & 0xff) {
        case SQLITE_READONLY:
            return SettingsDatabase::Failure::ReadOnly;
        case SQLITE_CANTOPEN:
            return SettingsDatabase::Failure::CantOpen;
        default:
            return SettingsDatabase::Failure::Other;
    }
}
}  // namespace

bool SettingsDatabase::Fail(Opened& result, int rc, std::string what) const {
    result.failure = Classify(rc);
    result.error = what.empty() ? Describe(db_.get(), rc) : std::move(what);
    return false;
}

bool SettingsDatabase::Inspect(bool& hasTable, Opened& result) {
    // The file is small; checking every page once at start-up finds damage
    // here rather than as a failing write in the middle of a level.
    std::string check;
    int rc;
    if ((rc = Query("PRAGMA quick_check", &check)) != SQLITE_OK) return Fail(result, rc);
    if (check != "ok") return Fail(result, SQLITE_CORRUPT, fmt::format("integrity check failed: {}", check));
    // Another program's database gets no table of ours added to it.
    std::string foreign;
    if ((rc = Query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'settings'"
                    " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                    &foreign)) != SQLITE_OK)
        return Fail(result, rc);
    if (foreign != "0")
        return Fail(result, SQLITE_NOTADB,
                    fmt::format("not a settings database: it holds {} table(s) of another program", foreign));
    std::string tables;
    if ((rc = Query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", &tables)) !=
        SQLITE_OK)
        return Fail(result, rc);
    hasTable = tables != "0";
    if (hasTable) {
        Prepare("SELECT key, type, value FROM settings", rc);
        // A "settings" table of another shape: not a file this store wrote.
        if ((rc & 0xff) == SQLITE_ERROR)
            return Fail(result, SQLITE_NOTADB, fmt::format("not a settings database: {}", sqlite3_errmsg(db_.get())));
        if (rc != SQLITE_OK) return Fail(result, rc);
    }
    return true;
}

template <class Load>
SettingsDatabase::Opened SettingsDatabase::OpenForWriting(const fs::path& file, Load&& load) {
    Opened result;
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<SettingsDatabase> db(new SettingsDatabase(Connection(raw)));
    auto fail = [&](int code, std::string what = {}) {
        db->Fail(result, code, std::move(what));
        return std::move(result);
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(raw, 1);
    // SQLite silently opens a write-protected file read-only.
    if (sqlite3_db_readonly(raw, "main") == 1) return fail(SQLITE_READONLY, "the file is write-protected");
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    bool hasTable = false;
    if (!db->Inspect(hasTable, result)) return result;

    std::string mode;
    if ((rc = db->Query("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal")
        Log::Warning("settings: {} stays in journal mode '{}' (WAL unavailable); writes are still durable",
                     file.string(), mode);
    if ((rc = db->Query("PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return fail(rc);

    rc = db->Query(
        "CREATE TABLE IF NOT EXISTS settings ("
        " key TEXT PRIMARY KEY NOT NULL,"
        " type INTEGER NOT NULL,"
        " value) WITHOUT ROWID",
        nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    // The test write: the header's user version written back unchanged, a
    // real committed transaction. Journals another session left unwritable
    // fail it although the file itself is writable.
    std::string version;
    if ((rc = db->Query("PRAGMA user_version", &version)) == SQLITE_OK)
        rc = db->Query(fmt::format("PRAGMA user_version = {}", std::atol(version.c_str())).c_str(), nullptr);
    if (rc != SQLITE_OK) {
        const Failure f = Classify(rc);
        const int primary = rc & 0xff;
        if (f != Failure::Other || primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            return fail(rc, fmt::format("a test write failed: {}", Describe(raw, rc)));
        // A full disk may have room again later: the store stays writable and
        // each failing save reports itself.
        Log::Error("settings: a test write to {} failed ({}); changes may not be saved", file.string(),
                   Describe(raw, rc));
    }

    Statement select = db->Prepare("SELECT key, type, value FROM settings", rc);
    if (rc != SQLITE_OK) return fail(rc);
    if ((rc = LoadRows(select.get(), file, load)) != SQLITE_DONE) return fail(rc);
    select.reset();

    db->put_ = db->Prepare("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", rc);
    if (rc != SQLITE_OK) return fail(rc);
    db->delete_ = db->Prepare("DELETE FROM settings WHERE key = ?1", rc);
    if (rc != SQLITE_OK) return fail(rc);
    db->deleteAll_ = db->Prepare("DELETE FROM settings", rc);
    if (rc != SQLITE_OK) return fail(rc);

    result.db = std::move(db);
    return result;
}

template <class Load>
SettingsDatabase::Opened SettingsDatabase::OpenForReading(const fs::path& file, Load&& load) {
    Opened result;
    // Committed transactions may still be in the WAL, whose index SQLite must
    // build beside the file: it reads a private copy instead. Without one the
    // file alone is the whole state, and an immutable open creates nothing.
    std::optional<settings_files::PrivateCopy> copy;
    std::string source;
    int flags = SQLITE_OPEN_NOMUTEX;
    if (settings_files::HasJournalContent(file)) {
        std::string error;
        copy.emplace(file, error);
        if (copy->file().empty()) {
            result.failure = Failure::Other;
            result.error = fmt::format("its journal cannot be read: {}", error);
            return result;
        }
        source = copy->file().string();
        flags |= SQLITE_OPEN_READWRITE;
    } else {
        source = settings_files::ImmutableUri(file);
        flags |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(source.c_str(), &raw, flags, nullptr);
    std::unique_ptr<SettingsDatabase> db(new SettingsDatabase(Connection(raw)));
    auto fail = [&](int code) {
        db->Fail(result, code);
        return std::move(result);
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(raw, 1);

    bool hasTable = false;
    if (!db->Inspect(hasTable, result)) return result;
    if (hasTable) {
        int prepared = SQLITE_OK;
        Statement select = db->Prepare("SELECT key, type, value FROM settings", prepared);
        if (prepared != SQLITE_OK) return fail(prepared);
        if (const int loaded = LoadRows(select.get(), file, load); loaded != SQLITE_DONE) return fail(loaded);
    }
    // Everything is in memory now; the copy goes with this scope.
    db->db_.reset();
    result.db = std::move(db);
    return result;
}

// ---------------------------------------------------------------------------

SettingsStore::SettingsStore(fs::path file, std::unique_ptr<SettingsDatabase> db, Map values)
    : file_(std::move(file)), db_(std::move(db)), values_(std::move(values)) {}

SettingsStore::~SettingsStore() = default;

std::unique_ptr<SettingsStore> SettingsStore::OpenInMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore({}, nullptr, {}));
}

std::unique_ptr<SettingsStore> SettingsStore::Open(const fs::path& file) {
    std::error_code ec;
    if (file.has_parent_path() && !fs::exists(file.parent_path(), ec)) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            Log::Error("settings: cannot create the folder {}: {}", file.parent_path().string(), ec.message());
            return nullptr;
        }
    }

    using Failure = SettingsDatabase::Failure;
    Map values;
    auto load = [&values](std::string key, auto value) { values.insert_or_assign(std::move(key), Value(value)); };
    auto opened = SettingsDatabase::OpenForWriting(file, load);
    if (opened.failure == Failure::ReadOnly) {
        // Journals a session without write access left behind make a writable
        // file fail every save; given the file's own mode they work again.
        if (const auto fixed = settings_files::MakeJournalsWritable(file); !fixed.empty()) {
            for (const auto& journal : fixed)
                Log::Warning("settings: {} was left write-protected by an earlier session; made it writable",
                             journal.string());
            values.clear();
            opened = SettingsDatabase::OpenForWriting(file, load);
        }
    }
    if (opened.failure == Failure::ReadOnly || (opened.failure == Failure::CantOpen && fs::is_regular_file(file, ec))) {
        // Showing the saved progress beats starting over; every write will fail loudly.
        const std::string why = opened.error;
        values.clear();
        opened = SettingsDatabase::OpenForReading(file, load);
        if (opened.failure == Failure::None)
            Log::Error("settings: {} cannot be written ({}); stored settings are read, but changes will not be saved",
                       file.string(), why);
        else if (opened.failure != Failure::Corrupt)
            opened.error = fmt::format("{}; reading it failed too: {}", why, opened.error);
    }

    if (opened.failure == Failure::Corrupt) {
        opened.db.reset();
        values.clear();
        fs::path movedTo;
        std::string moveError;
        if (!settings_files::MoveAside(file, movedTo, moveError)) {
            Log::Error("settings: {} is unreadable ({}) and cannot be moved aside: {}", file.string(), opened.error,
                       moveError);
            return nullptr;
        }
        Log::Error("settings: {} is unreadable ({}); moved it to {} and started with empty settings", file.string(),
                   opened.error, movedTo.string());
        opened = SettingsDatabase::OpenForWriting(file, load);
    }
    if (opened.failure != Failure::None) {
        Log::Error("settings: cannot open {}: {}", file.string(), opened.error);
        return nullptr;
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(file, std::move(opened.db), std::move(values)));
}

const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = Find(key);
    const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = Find(key);
    const auto* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    const Value* v = Find(key);
    const auto* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return Find(key) != nullptr;
}

bool SettingsStore::SetInt(std::string_view key, int value) { return Write(key, Value(std::int32_t{value})); }
bool SettingsStore::SetFloat(std::string_view key, float value) { return Write(key, Value(value)); }
bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    return Write(key, Value(std::string(value)));
}

bool SettingsStore::Write(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // SQLite's own limit; larger sizes would not even fit its length arguments.
    constexpr std::size_t kMaxBytes = 1'000'000'000;
    const auto* text = std::get_if<std::string>(&value);
    if (key.size() > kMaxBytes || (text && text->size() > kMaxBytes)) {
        lastError_ =
            fmt::format("cannot save setting '{}': key or value larger than {} bytes", key.substr(0, 64), kMaxBytes);
        Log::Error("settings: {}", lastError_);
        return false;
    }
    const auto it = values_.find(key);
    // Memory mirrors the disk, so an unchanged value is already saved.
    if (it != values_.end() && SameValue(it->second, value)) {
        lastError_.clear();
        return true;
    }
    if (db_) {
        std::string error;
        if (!db_->Put(key, value, error)) {
            lastError_ = fmt::format("cannot save setting '{}' to {}: {}", key, file_.string(), error);
            Log::Error("settings: {}", lastError_);
            return false;
        }
    }
    if (it != values_.end())
        it->second = std::move(value);
    else
        values_.emplace(std::string(key), std::move(value));
    lastError_.clear();
    return true;
}

bool SettingsStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Always asks the database: a row it holds but could not load is not in memory.
    if (db_) {
        std::string error;
        if (!db_->Delete(key, error)) {
            lastError_ = fmt::format("cannot delete setting '{}' from {}: {}", key, file_.string(), error);
            Log::Error("settings: {}", lastError_);
            return false;
        }
    }
    if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
    lastError_.clear();
    return true;
}

bool SettingsStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    if (db_) {
        std::string error;
        if (!db_->DeleteAll(error)) {
            lastError_ = fmt::format("cannot delete the settings in {}: {}", file_.string(), error);
            Log::Error("settings: {}", lastError_);
            return false;
        }
    }
    values_.clear();
    lastError_.clear();
    return true;
}

std::string SettingsStore::lastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

// ---------------------------------------------------------------------------

namespace {

struct ProcessSettings {
    std::mutex mutex;
    std::unique_ptr<SettingsStore> store;
};

ProcessSettings& Process() {
    static ProcessSettings settings;
    return settings;
}

}  // namespace

SettingsStore& Settings::Get() {
    auto& p = Process();
    std::lock_guard lock(p.mutex);
    if (!p.store) {
        Log::Warning("settings: no settings store was opened; using an in-memory store, nothing will be saved");
        p.store = SettingsStore::OpenInMemory();
    }
    return *p.store;
}

bool Settings::Open(const fs::path& dataDir) {
    auto store = SettingsStore::Open(dataDir / kFileName);
    const bool persistent = store != nullptr;
    if (persistent) {
        Log::Info("settings: using {}", store->file().string());
    } else {
        Log::Error("settings: progress will not be saved in this session (no usable settings file in {})",
                   dataDir.string());
        store = SettingsStore::OpenInMemory();
    }
    auto& p = Process();
    std::lock_guard lock(p.mutex);
    p.store = std::move(store);
    return persistent;
}

void Settings::UseInMemory() {
    auto store = SettingsStore::OpenInMemory();
    auto& p = Process();
    std::lock_guard lock(p.mutex);
    p.store = std::move(store);
}

void Settings::Close() {
    std::unique_ptr<SettingsStore> old;
    auto& p = Process();
    std::lock_guard lock(p.mutex);
    old = std::move(p.store);
}

}  // namespace engine
