#pragma once
// The embedded database: one SQLite file in WAL mode, one writer connection and a pool of reader
// connections that run alongside it. Writes are serialised; the writes that arrive while one
// commits go together into the next transaction (group commit), each in a savepoint of its own,
// so one disk sync serves many and each write still happens whole or not at all. A write
// returns once its transaction is on disk (synchronous=FULL). SQL only takes values through
// bound parameters.
//
// Sections: Query (a bound statement), Connection, Database.

#include "services/storage/DatabaseError.h"
#include "services/storage/Migration.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pool::services::storage {

/// A cached statement with its parameters bound; reset when the Query goes away.
class Query {
public:
    explicit Query(sqlite3_stmt* statement) : statement_(statement) {}
    Query(Query&& other) noexcept : statement_(std::exchange(other.statement_, nullptr)) {}
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

    /// Steps to the next row; false when there is none.
    bool next();
    /// Runs to the end, ignoring rows.
    void run();

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;

private:
    sqlite3_stmt* statement_;
};

/// One SQLite connection with its prepared statements; used by one thread at a time.
class Connection {
public:
    Connection(const std::filesystem::path& file, bool writer);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// Runs statements without parameters (schema, pragmas).
    void executeScript(std::string_view sql);

    /// Prepares (once) and binds a statement: values are std::string_view-like texts, integers,
    /// std::optional of those (NULL when empty) or nullptr.
    template <typename... Args>
    Query query(std::string_view sql, const Args&... args) {
        sqlite3_stmt* statement = prepared(sql);
        int index = 0;
        (bindValue(statement, ++index, args), ...);
        return Query(statement);
    }

    /// Runs a statement to its end and returns the number of rows it changed.
    template <typename... Args>
    int execute(std::string_view sql, const Args&... args) {
        query(sql, args...).run();
        return changes();
    }

    /// Rows changed by the last statement.
    int changes() const;

private:
    sqlite3_stmt* prepared(std::string_view sql);
    void bindValue(sqlite3_stmt* statement, int index, std::string_view text);
    void bindValue(sqlite3_stmt* statement, int index, const std::string& text) {
        bindValue(statement, index, std::string_view(text));
    }
    void bindValue(sqlite3_stmt* statement, int index, const char* text) {
        bindValue(statement, index, std::string_view(text));
    }
    void bindValue(sqlite3_stmt* statement, int index, std::int64_t value);
    void bindValue(sqlite3_stmt* statement, int index, int value) {
        bindValue(statement, index, static_cast<std::int64_t>(value));
    }
    void bindValue(sqlite3_stmt* statement, int index, bool value) {
        bindValue(statement, index, static_cast<std::int64_t>(value ? 1 : 0));
    }
    void bindValue(sqlite3_stmt* statement, int index, std::nullptr_t);
    template <typename T>
    void bindValue(sqlite3_stmt* statement, int index, const std::optional<T>& value) {
        if (value) bindValue(statement, index, *value);
        else bindValue(statement, index, nullptr);
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

class Database {
public:
    /// Opens (creating when missing) the file and its folder. Throws DatabaseError.
    explicit Database(const std::filesystem::path& file, unsigned readers = 16);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Brings the tables of `store` up to the last migration, each step in its own transaction.
    void migrate(std::string_view store, const std::vector<Migration>& migrations);

    /// Runs fn(Connection&) on the writer and returns its result once it is committed and on
    /// disk. When fn throws, its changes are undone and the exception comes out here.
    template <typename F>
    auto write(F&& fn) {
        using Result = decltype(fn(std::declval<Connection&>()));
        if constexpr (std::is_void_v<Result>) {
            submit([&](Connection& c) { fn(c); });
        } else {
            std::optional<Result> result;
            submit([&](Connection& c) { result.emplace(fn(c)); });
            return std::move(*result);
        }
    }

    /// Runs fn(Connection&) on a reader connection (each statement sees the last commit).
    template <typename F>
    auto read(F&& fn) {
        Lease lease(*this);
        return fn(*lease.connection);
    }

    const std::filesystem::path& file() const { return file_; }

private:
    struct Lease {
        explicit Lease(Database& db);
        ~Lease();
        Database& db;
        std::unique_ptr<Connection> connection;
    };
    struct PendingWrite {
        std::function<void(Connection&)> job;
        std::exception_ptr failure;
        bool done = false;
    };
    void submit(std::function<void(Connection&)> job);
    void commitBatch(const std::vector<PendingWrite*>& batch);
    void runInSavepoint(PendingWrite& write);
    void begin();
    void commit();
    void rollback();

    std::filesystem::path file_;
    std::mutex writerMutex_;  // held by the thread that commits a batch
    std::unique_ptr<Connection> writer_;
    std::mutex pendingMutex_;
    std::condition_variable batchDone_;
    std::vector<PendingWrite*> pending_;
    bool committing_ = false;
    std::mutex readersMutex_;
    std::condition_variable readerFree_;
    std::vector<std::unique_ptr<Connection>> idleReaders_;
};

}  // namespace pool::services::storage
