#pragma once
// The persistent key-value settings store: 32-bit integers, floats and strings
// by key, kept in one SQLite database in the player's data directory.
//
//   engine::Settings::Get().SetInt("Level", 4);
//   int level = engine::Settings::Get().GetInt("Level", 0);
//
// Guarantees
// - Reads are served from memory: the whole table is loaded once when the store
//   is opened, so a Get never touches the disk.
// - Every Set/Delete is its own committed transaction before it returns
//   (WAL journal, synchronous=FULL). Once a Set has returned true the value
//   survives a kill of the process at any later moment, and also an OS crash or
//   power loss, because the WAL is synced to storage on every commit. (NORMAL
//   would survive a process kill too, but may lose the last commits on power
//   loss; a phone's battery can run out, and writes happen a few times per
//   level, so the fsync is cheap insurance.)
// - Memory always matches the disk. A write that fails (full disk, read-only
//   file, I/O error) logs an error, returns false, sets lastError() and leaves
//   the old value readable, both now and after a restart. A value the player
//   sees was therefore saved, or an error was logged when it was not.
// - A key read with another type than it was stored with, or a missing key,
//   reads as the caller's default.
// - Keys and values are bound parameters, never part of SQL text; any byte
//   string is a valid key.
// - A database file that is corrupt or is not a settings database (another
//   program's, with tables of its own) is moved aside ("<file>.corrupt-<UTC
//   time>", with its -wal/-shm companions) with an error in the engine log, and
//   a fresh, empty store starts in its place. Nothing is written to a file
//   before it passed these checks.
// - Open makes one test write, so a file that only looks writable is found
//   before the first save. Journals (-wal, -shm) an earlier session left
//   write-protected beside a writable file are given the file's mode, with a
//   warning; when that is not allowed (another user's), the store is read-only.
// - A sound file that cannot be written (write-protected file or folder) is
//   opened read-only with an error logged: the saved progress shows, including
//   commits still in its WAL, and every write fails as above. Nothing is
//   created beside it (a WAL is read from a private copy in the temporary
//   folder). A file the process may not even read is left where it is (its
//   content is not known to be bad) and Open reports failure.
// - A row that cannot be read as its type (edited by hand) is skipped with a
//   warning; the next Set of that key replaces it.
//
// Every member is safe to call from any thread (one mutex per store).
// The store assumes it is the only writer of its file while open; a second
// process writing the same file is not seen by this store's memory.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace engine {

class SettingsDatabase;

class SettingsStore {
public:
    // Opens (or creates) the database at `file`, creating missing parent
    // folders. A corrupt file is moved aside and replaced by a fresh store.
    // Returns nullptr only when no usable database can be had at that path at
    // all (folder not writable, file locked by another program, path is a
    // folder, ...); the reason is logged as an error.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);

    // A store that keeps its values in memory only (tests, or a fallback).
    static std::unique_ptr<SettingsStore> OpenInMemory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;

    // Each returns true once the change is committed to disk (at once for an
    // in-memory store). On false nothing changed, in memory or on disk.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    // The message of the last failed write; empty once a later write succeeds.
    std::string lastError() const;

    // The database file, or empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return db_ != nullptr; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

    SettingsStore(std::filesystem::path file, std::unique_ptr<SettingsDatabase> db, Map values);
    bool Write(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;

    std::filesystem::path file_;
    mutable std::mutex mutex_;
    std::unique_ptr<SettingsDatabase> db_;
    Map values_;
    std::string lastError_;
};

// The process-wide store used by game and SDK code.
class Settings {
public:
    // The current store. When nothing was opened yet, an in-memory store is
    // started (and a warning logged once), so callers never need a check.
    static SettingsStore& Get();

    // Opens "<dataDir>/settings.sqlite" as the process-wide store. When that is
    // impossible an error is logged, an in-memory store is used instead and
    // false is returned: the game runs, but nothing it does will be kept.
    static bool Open(const std::filesystem::path& dataDir);

    // Replaces the process-wide store with a fresh in-memory one.
    static void UseInMemory();

    // Closes the process-wide store; the next Get() starts over as if nothing
    // had been opened.
    static void Close();

    static constexpr const char* kFileName = "settings.sqlite";

    // Open, UseInMemory and Close destroy the previous store: call them at start-up
    // (or between tests), not while other threads hold a reference from Get().
};

}  // namespace engine
