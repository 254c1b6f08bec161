#include "engine/core/SettingsStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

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

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

fs::path Companion(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// Renames the database and its journal files to "<file>.corrupt-<stamp>[-n]",
// keeping them together so the old data can still be opened by hand.
// A leftover -wal must not survive next to the fresh file: SQLite would replay
// it into the new database.
bool MoveAside(const fs::path& file, fs::path& movedTo, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::error_code ec;
    movedTo = base;
    for (int n = 2; fs::exists(movedTo, ec) || fs::exists(Companion(movedTo, "-wal"), ec); ++n)
        movedTo = fmt::format("{}-{}", base, n);

    fs::rename(file, movedTo, ec);
    if (ec) {
        error = fmt::format("cannot rename {} to {}: {}", file.string(), movedTo.string(), ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path from = Companion(file, suffix);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, Companion(movedTo, suffix), ec);
        if (ec) fs::remove(from, ec);
        if (std::error_code probe; fs::exists(from, probe)) {
            error = fmt::format("cannot move or remove {}: {}", from.string(), ec.message());
            return false;
        }
    }
    return true;
}

std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    std::error_code ec;
    for (const unsigned char c : fs::absolute(file, ec).string()) {
        if (std::isalnum(c) || (c != 0 && std::strchr("/-._~", c)))
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
}

}  // namespace

// One SQLite connection with its prepared statements. Not thread-safe by
// itself: SettingsStore serialises every call under its mutex.
class SettingsDatabase {
public:
    enum class Failure { None, Corrupt, ReadOnly, Other };
    struct Opened {
        std::unique_ptr<SettingsDatabase> db;
        Failure failure = Failure::None;
        std::string error;
    };

    // Opens the file and checks it is a sound settings database. On success the
    // stored values are delivered through `load`.
    // `readOnly` opens a file that cannot be written: reads work, writes fail.
    template <class Load>
    static Opened Open(const fs::path& file, bool readOnly, Load&& load);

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

template <class Load>
SettingsDatabase::Opened SettingsDatabase::Open(const fs::path& file, bool readOnly, Load&& load) {
    Opened result;
    sqlite3* raw = nullptr;
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Connection connection(raw);
    if (readOnly && rc == SQLITE_OK &&
        (rc = sqlite3_exec(raw, "PRAGMA schema_version", nullptr, nullptr, nullptr)) != SQLITE_OK &&
        ((rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN)) {
        // In a read-only folder SQLite cannot create the WAL index; a file
        // nobody can change needs none.
        connection.reset();
        raw = nullptr;
        rc = sqlite3_open_v2(ImmutableUri(file).c_str(), &raw, flags | SQLITE_OPEN_URI, nullptr);
        connection.reset(raw);
    }
    auto classify = [](int code) {
        if (IsCorruption(code)) return Failure::Corrupt;
        return (code & 0xff) == SQLITE_READONLY ? Failure::ReadOnly : Failure::Other;
    };
    auto fail = [&](int code, const std::string& what) {
        result.failure = classify(code);
        result.error = what.empty() ? Describe(connection.get(), code) : what;
        return std::move(result);
    };
    if (rc != SQLITE_OK) return fail(rc, "");
    sqlite3_extended_result_codes(connection.get(), 1);
    // SQLite silently opens a write-protected file read-only.
    if (!readOnly && sqlite3_db_readonly(connection.get(), "main") == 1)
        return fail(SQLITE_READONLY, "the file is write-protected");
    sqlite3_busy_timeout(connection.get(), kBusyTimeoutMs);

    std::unique_ptr<SettingsDatabase> db(new SettingsDatabase(std::move(connection)));
    sqlite3* h = db->db_.get();
    auto failDb = [&](int code, const std::string& what = {}) {
        result.failure = classify(code);
        result.error = what.empty() ? Describe(h, code) : what;
        return std::move(result);
    };

    // Look before changing anything: a file that is not ours must be moved
    // aside exactly as it was found, so nothing is written until it passed.
    // The file is small; checking every page once at start-up finds damage
    // here rather than as a failing write in the middle of a level.
    std::string check;
    if ((rc = db->Query("PRAGMA quick_check", &check)) != SQLITE_OK) return failDb(rc);
    if (check != "ok") return failDb(SQLITE_CORRUPT, fmt::format("integrity check failed: {}", check));
    std::string tables;
    if ((rc = db->Query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'", &tables)) !=
        SQLITE_OK)
        return failDb(rc);
    if (tables != "0") {
        db->Prepare("SELECT key, type, value FROM settings", rc);
        // A "settings" table of another shape: not a file this store wrote.
        if ((rc & 0xff) == SQLITE_ERROR)
            return failDb(SQLITE_NOTADB, fmt::format("not a settings database: {}", sqlite3_errmsg(h)));
        if (rc != SQLITE_OK) return failDb(rc);
    }

    if (readOnly) {
        if (tables != "0") {
            Statement select = db->Prepare("SELECT key, type, value FROM settings", rc);
            if (rc != SQLITE_OK) return failDb(rc);
            if ((rc = LoadRows(select.get(), file, load)) != SQLITE_DONE) return failDb(rc);
        }
        result.db = std::move(db);
        return result;
    }

    std::string mode;
    if ((rc = db->Query("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failDb(rc);
    if (mode != "wal")
        Log::Warning("settings: {} stays in journal mode '{}' (WAL unavailable); writes are still durable",
                     file.string(), mode);
    if ((rc = db->Query("PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return failDb(rc);

    rc = db->Query(
        "CREATE TABLE IF NOT EXISTS settings ("
        " key TEXT PRIMARY KEY NOT NULL,"
        " type INTEGER NOT NULL,"
        " value) WITHOUT ROWID",
        nullptr);
    if (rc != SQLITE_OK) return failDb(rc);

    Statement select = db->Prepare("SELECT key, type, value FROM settings", rc);
    if (rc != SQLITE_OK) return failDb(rc);
    if ((rc = LoadRows(select.get(), file, load)) != SQLITE_DONE) return failDb(rc);
    select.reset();

    db->put_ = db->Prepare("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)", rc);
    if (rc != SQLITE_OK) return failDb(rc);
    db->delete_ = db->Prepare("DELETE FROM settings WHERE key = ?1", rc);
    if (rc != SQLITE_OK) return failDb(rc);
    db->deleteAll_ = db->Prepare("DELETE FROM settings", rc);
    if (rc != SQLITE_OK) return failDb(rc);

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

    Map values;
    auto load = [&values](std::string key, auto value) { values.insert_or_assign(std::move(key), Value(value)); };
    auto opened = SettingsDatabase::Open(file, false, load);
    if (opened.failure == SettingsDatabase::Failure::ReadOnly) {
        // Showing the saved progress beats starting over; every write will fail loudly.
        const std::string why = opened.error;
        values.clear();
        opened = SettingsDatabase::Open(file, true, load);
        if (opened.failure == SettingsDatabase::Failure::None)
            Log::Error("settings: {} cannot be written ({}); stored settings are read, but changes will not be saved",
                       file.string(), why);
    }

    if (opened.failure == SettingsDatabase::Failure::Corrupt) {
        opened.db.reset();
        values.clear();
        fs::path movedTo;
        std::string moveError;
        if (!MoveAside(file, movedTo, moveError)) {
            Log::Error("settings: {} is unreadable ({}) and cannot be moved aside: {}", file.string(), opened.error,
                       moveError);
            return nullptr;
        }
        Log::Error("settings: {} is unreadable ({}); moved it to {} and started with empty settings", file.string(),
                   opened.error, movedTo.string());
        opened = SettingsDatabase::Open(file, false, load);
    }
    if (opened.failure != SettingsDatabase::Failure::None) {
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
