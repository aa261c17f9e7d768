// One SQLite database file of a local service: opened on first use with its tables, never
// deleted or overwritten when it cannot be read (that would lose what it holds), and its
// statements finalised however the caller leaves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace fw {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Ready() const;
    // Values are always bound, never spliced into the text of a statement.
    bool Bind(int index, const std::string& text);
    bool Bind(int index, double value);
    bool Bind(int index, std::int64_t value);
    int Step();          // SQLITE_ROW, SQLITE_DONE or an error code
    bool Run();          // Step() until done; true when it finished without an error
    std::string ColumnText(int column) const;
    double ColumnDouble(int column) const;
    std::int64_t ColumnInt64(int column) const;
    bool ColumnIsNull(int column) const;
    std::string Error() const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int status_ = 0;
};

class SqliteDatabase {
public:
    // `owner` names the service in log lines ("cloud"); `schema` are the statements that create
    // its tables when missing.
    SqliteDatabase(std::string path, std::string owner, std::vector<std::string> schema);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // The open database, or null when it cannot be opened or set up (logged once).
    sqlite3* Handle();
    const std::string& Path() const { return path_; }
    // A log line naming the file: "<owner>: <path>: <what>".
    void Report(const std::string& what) const;

private:
    std::string path_, owner_;
    std::vector<std::string> schema_;
    sqlite3* db_ = nullptr;
    bool failed_ = false;
};

}  // namespace fw
