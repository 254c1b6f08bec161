#pragma once
// The files of one settings database as the store handles them on disk (used
// by SettingsStore.cpp only): its journals ("-wal", "-shm", "-journal"),
// moving a damaged database aside, journals left unwritable by an earlier
// session, and a private copy for reading a database whose WAL cannot be
// indexed where it lies.
#include <filesystem>
#include <string>
#include <vector>

namespace engine::settings_files {

namespace fs = std::filesystem;

// "<file><suffix>", e.g. the WAL beside the database.
fs::path Companion(const fs::path& file, const char* suffix);

// Renames the database and its journals to "<file>.corrupt-<UTC time>[-n]",
// keeping them together so the old data can still be opened by hand.
bool MoveAside(const fs::path& file, fs::path& movedTo, std::string& error);

// When `file` can be written but its -wal or -shm cannot (a session that had
// the file read-only created them with its mode), gives them the permissions
// of `file`. Returns the journals it changed; empty when there was nothing to
// change or it is not allowed to (another user's files).
std::vector<fs::path> MakeJournalsWritable(const fs::path& file);

// True when a WAL beside `file` holds frames (or a rollback journal is there):
// the database alone may then not be the whole committed state.
bool HasJournalContent(const fs::path& file);

// An SQLite URI that opens `file` as immutable: no journal is read or created.
std::string ImmutableUri(const fs::path& file);

// The database and its journals copied into a fresh temporary folder, which
// is removed with the object. SQLite can rebuild the WAL index (or roll back a
// journal) there when the database's own folder or file may not be written.
class PrivateCopy {
public:
    // Empty file() and a message in `error` when the copy cannot be made.
    PrivateCopy(const fs::path& file, std::string& error);
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const fs::path& file() const { return file_; }

private:
    fs::path folder_, file_;
};

}  // namespace engine::settings_files
