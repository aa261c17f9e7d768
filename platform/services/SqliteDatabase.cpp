#include "platform/services/SqliteDatabase.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/engine/FileKind.h"
#include "platform/engine/Log.h"

namespace fw {
namespace {
constexpr int kBusyMillis = 1000;  // another connection of this process may hold the file briefly

// Creates the file when missing and makes it the user's own (0600), whatever the umask: these
// files hold the device's account secret and the player's birth month. SQLite gives a journal
// the mode of its database, so that stays private too. Answers why not, or nothing.
std::string MakePrivate(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return std::strerror(errno);
    const bool changed = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    const int error = errno;
    ::close(fd);
    return changed ? std::string() : std::strerror(error);
}

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    // A null db is accepted, so the result of Handle() can be passed in unchecked;
    // sqlite3_prepare_v2 is then not reached.
    status_ = db ? sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) : SQLITE_MISUSE;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(stmt_); }

bool SqliteStatement::Ready() const { return stmt_ != nullptr; }

bool SqliteStatement::Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone before
    // Step().
    return Ready() && sqlite3_bind_text(stmt_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
                          SQLITE_OK;
}

bool SqliteStatement::Bind(int index, double value) {
    return Ready() && sqlite3_bind_double(stmt_, index, value) == SQLITE_OK;
}

bool SqliteStatement::Bind(int index, std::int64_t value) {
    return Ready() && sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
}

int SqliteStatement::Step() {
    if (!stmt_) return status_;
    return status_ = sqlite3_step(stmt_);
}

bool SqliteStatement::Run() {
    if (!stmt_) return false;
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    status_ = rc;
    return rc == SQLITE_DONE;
}

std::string SqliteStatement::ColumnText(int column) const {
    // The text is fetched before its size, so the byte count belongs to the UTF-8 form; using that
    // count keeps embedded zero bytes. A NULL column reads as ""; ColumnIsNull() tells the two
    // apart.
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : "";
}

double SqliteStatement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }

std::int64_t SqliteStatement::ColumnInt64(int column) const { return sqlite3_column_int64(stmt_, column); }

bool SqliteStatement::ColumnIsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

std::string SqliteStatement::Error() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

SqliteDatabase::SqliteDatabase(std::string path, std::string owner, std::vector<std::string> schema)
    : path_(std::move(path)), owner_(std::move(owner)), schema_(std::move(schema)) {}

SqliteDatabase::~SqliteDatabase() { sqlite3_close(db_); }

void SqliteDatabase::Report(const std::string& what) const { Log::Write(owner_ + ": " + path_ + ": " + what); }

sqlite3* SqliteDatabase::Handle() {
    if (db_) return db_;
    if (failed_) return nullptr;
    auto fail = [this](const std::string& why) -> sqlite3* {
        Report(why + "; nothing is kept until the game restarts");
        sqlite3_close(db_);
        db_ = nullptr;
        failed_ = true;
        return nullptr;
    };
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (ec) return fail("folder not created: " + ec.message());
    // SQLite would open a FIFO or device and fail only later with a vaguer error.
    if (KindOf(path_) == FileKind::Other) return fail("not a regular file");
    // Opened all the same when the mode cannot be set (a file of another user): what it holds is
    // not lost, and the log says why it is not private.
    if (const std::string why = MakePrivate(path_); !why.empty()) Report("could not be made readable by its owner only: " + why);
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        return fail(db_ ? sqlite3_errmsg(db_) : "out of memory");
    sqlite3_busy_timeout(db_, kBusyMillis);
    for (const std::string& sql : schema_) {
        SqliteStatement create(db_, sql.c_str());
        if (!create.Ready() || !create.Run()) return fail(create.Error());
    }
    return db_;
}

}  // namespace fw
