/*
 * Handles a settings database on disk as a unit with its SQLite journals, whose names are the
 * database path plus a suffix. One path renames a damaged set out of the way, another restores
 * access to journals, and a third copies the set to a temporary folder for reading. Failures come
 * back through return values, error strings or an empty path, so callers must check them.
 */
#include "engine/core/SettingsFiles.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine::settings_files {
namespace {

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &tm);
    return text;
}

// AT_EACCESS tests the effective user and group, the ids that opening the file would use.
bool MayReadAndWrite(const fs::path& p) { return ::faccessat(AT_FDCWD, p.c_str(), R_OK | W_OK, AT_EACCESS) == 0; }

}  // namespace

fs::path Companion(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// A leftover -wal must not survive next to the fresh file: SQLite would replay
// it into the new database.
bool MoveAside(const fs::path& file, fs::path& movedTo, std::string& error) {
    const std::string base = file.string() + ".corrupt-" + UtcStamp();
    std::error_code ec;
    movedTo = base;
    // A second move within the same second finds the name taken and tries "-2", then "-3". The
    // -wal check keeps the database from landing beside a stray journal.
    for (int n = 2; fs::exists(movedTo, ec) || fs::exists(Companion(movedTo, "-wal"), ec); ++n)
        movedTo = fmt::format("{}-{}", base, n);

    // The database goes first: if this fails, its journals still lie untouched beside it.
    fs::rename(file, movedTo, ec);
    if (ec) {
        error = fmt::format("cannot rename {} to {}: {}", file.string(), movedTo.string(), ec.message());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path from = Companion(file, suffix);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, Companion(movedTo, suffix), ec);
        // Losing a journal that cannot be moved is accepted, because the old name must end up free
        // of it.
        if (ec) fs::remove(from, ec);
        // A separate error code keeps the reason in `ec` for the message.
        if (std::error_code probe; fs::exists(from, probe)) {
            error = fmt::format("cannot move or remove {}: {}", from.string(), ec.message());
            return false;
        }
    }
    return true;
}

std::vector<fs::path> MakeJournalsWritable(const fs::path& file) {
    std::vector<fs::path> changed;
    struct stat db = {};
    if (::stat(file.c_str(), &db) != 0 || !S_ISREG(db.st_mode) || !MayReadAndWrite(file)) return changed;
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path journal = Companion(file, suffix);
        struct stat st = {};
        // lstat does not follow links, so a symbolic link under a journal's name is skipped and
        // its target keeps its mode.
        if (::lstat(journal.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || MayReadAndWrite(journal)) continue;
        // Only the owner may change the mode; another user's journal is reported, not forced.
        if (st.st_uid != ::geteuid()) continue;
        // The mask drops the file type bits: 0100644 becomes 0644. Access is tested again because
        // the copied mode may still not grant it.
        if (::chmod(journal.c_str(), db.st_mode & 0777) == 0 && MayReadAndWrite(journal)) changed.push_back(journal);
    }
    return changed;
}

bool HasJournalContent(const fs::path& file) {
    // A WAL's first 32 bytes are its header; frames follow.
    constexpr std::uintmax_t kWalHeaderBytes = 32;
    std::error_code ec;
    const std::uintmax_t wal = fs::file_size(Companion(file, "-wal"), ec);
    // A WAL of exactly 32 bytes holds no frames and does not count. A missing file sets `ec`,
    // which also reads as no content.
    if (!ec && wal > kWalHeaderBytes) return true;
    const std::uintmax_t rollback = fs::file_size(Companion(file, "-journal"), ec);
    return !ec && rollback > 0;
}

std::string ImmutableUri(const fs::path& file) {
    std::string uri = "file:";
    std::error_code ec;
    for (const unsigned char c : fs::absolute(file, ec).string()) {
        // strchr also matches the terminating null, hence the test for 0. Other bytes are escaped,
        // so a space becomes %20 and a "?" in the path cannot start the query part.
        if (std::isalnum(c) || (c != 0 && std::strchr("/-._~", c)))
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
}

PrivateCopy::PrivateCopy(const fs::path& file, std::string& error) {
    std::error_code ec;
    const fs::path temp = fs::temp_directory_path(ec);
    if (ec) {
        error = fmt::format("no temporary folder: {}", ec.message());
        return;
    }
    std::string pattern = (temp / "settings-copy-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` then holds the real folder name.
    if (!::mkdtemp(pattern.data())) {
        error = fmt::format("cannot create a folder in {}: {}", temp.string(), std::strerror(errno));
        return;
    }
    folder_ = pattern;
    const fs::path copy = folder_ / file.filename();
    // The copies are ours to write whatever mode the originals have: SQLite
    // replays the WAL into the copied database.
    auto take = [&](const fs::path& from, const fs::path& to) {
        // `ec` is shared by all the copies: after the first failure the rest are skipped and its
        // reason is kept.
        if (!ec && fs::copy_file(from, to, ec)) fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, ec);
    };
    take(file, copy);
    // The -shm file is left out because SQLite rebuilds that index from the WAL.
    for (const char* suffix : {"-wal", "-journal"})
        if (std::error_code probe; fs::exists(Companion(file, suffix), probe))
            take(Companion(file, suffix), Companion(copy, suffix));
    if (ec) {
        error = fmt::format("cannot copy {} to {}: {}", file.string(), folder_.string(), ec.message());
        return;
    }
    // Set last, so a partly made copy still reads as empty; the destructor removes its folder.
    file_ = copy;
}

PrivateCopy::~PrivateCopy() {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
}

}  // namespace engine::settings_files
