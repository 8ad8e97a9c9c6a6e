#pragma once
// The shared database of several server nodes: a PostgreSQL server reached by a
// postgresql://USER@HOST:PORT/DB address, through a pool of connections. It offers the stores
// what the embedded Database offers, with the same statements: `?` and `?N` placeholders,
// values only through bound parameters. Every write is one SERIALIZABLE transaction, run again
// from the start when the server refuses it for a concurrent one, so the stores see writes one
// after the other as on SQLite; it returns once the server has committed it. Reads run each
// statement on its own, as on SQLite.
//
// Sections: PostgresQuery (rows), PostgresConnection, PostgresDatabase.

#include "services/storage/DatabaseError.h"
#include "services/storage/Migration.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pool::services::storage {

/// The rows a statement returned, copied out of the server's answer.
class PostgresQuery {
public:
    /// Moves to the next row; false when there is none.
    bool next() { return ++row_ < static_cast<std::ptrdiff_t>(rows_); }
    /// Nothing to step through: the statement ran whole when it was sent.
    void run() {}

    std::string text(int column) const;
    std::int64_t integer(int column) const;
    bool isNull(int column) const;
    /// Rows the statement inserted, updated or deleted.
    int changes() const { return changes_; }

private:
    friend class PostgresConnection;
    const std::optional<std::string>& field(int column) const;

    std::vector<std::optional<std::string>> fields_;  // row after row
    std::size_t columns_ = 0;
    std::size_t rows_ = 0;
    std::ptrdiff_t row_ = -1;
    int changes_ = 0;
};

/// One server connection with its prepared statements; used by one thread at a time, inside the
/// transaction the database opened for it.
class PostgresConnection {
public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    /// Runs statements without parameters (schema steps).
    void executeScript(std::string_view sql);

    /// Prepares (once per connection) and runs a statement: values are texts, integers, bools,
    /// std::optional of those (NULL when empty) or nullptr.
    template <typename... Args>
    PostgresQuery query(std::string_view sql, const Args&... args) {
        std::vector<std::optional<std::string>> params;
        params.reserve(sizeof...(Args));
        (params.push_back(param(args)), ...);
        return run(sql, params);
    }

    /// Runs a statement and returns the number of rows it changed.
    template <typename... Args>
    int execute(std::string_view sql, const Args&... args) {
        return query(sql, args...).changes();
    }

    /// Rows changed by the last statement.
    int changes() const { return changes_; }

private:
    friend class PostgresDatabase;
    struct Session;
    enum class Kind { Read, Write, Schema };

    PostgresQuery run(std::string_view sql, const std::vector<std::optional<std::string>>& params);
    void begin(Kind kind);
    void commit();
    void rollback() noexcept;

    /// Throws DatabaseError for a NUL byte, which the server's text cannot hold (it would cut it).
    static std::optional<std::string> param(std::string_view text);
    static std::optional<std::string> param(const std::string& text) { return param(std::string_view(text)); }
    static std::optional<std::string> param(const char* text) { return param(std::string_view(text)); }
    static std::optional<std::string> param(std::int64_t value) { return std::to_string(value); }
    static std::optional<std::string> param(int value) { return std::to_string(value); }
    static std::optional<std::string> param(bool value) { return std::string(value ? "1" : "0"); }
    static std::optional<std::string> param(std::nullptr_t) { return std::nullopt; }
    template <typename T>
    static std::optional<std::string> param(const std::optional<T>& value) {
        return value ? param(*value) : std::nullopt;
    }

    std::unique_ptr<Session> session_;
    int changes_ = 0;
};

class PostgresDatabase {
public:
    /// Connects to the server at `url` (postgresql://USER@HOST:PORT/DB) with up to `connections`
    /// connections at once. Throws DatabaseUnavailable when it cannot be reached.
    explicit PostgresDatabase(std::string url, unsigned connections = 16);
    ~PostgresDatabase();
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    /// Brings the tables of `store` up to the last migration, each step in its own transaction;
    /// nodes that start together wait for each other.
    void migrate(std::string_view store, const std::vector<Migration>& migrations);

    /// Runs fn(PostgresConnection&) in one transaction and returns its result once it is
    /// committed. When fn throws, its changes are undone and the exception comes out here. fn
    /// may run more than once (a concurrent write, a connection lost before the commit), so it
    /// must do nothing but its statements.
    template <typename F>
    auto write(F&& fn) {
        return transact(Kind::Write, std::forward<F>(fn));
    }

    /// Runs fn(PostgresConnection&) with each statement seeing the last commit.
    template <typename F>
    auto read(F&& fn) {
        return transact(Kind::Read, std::forward<F>(fn));
    }

    /// The server's address without any password, for messages.
    const std::string& location() const { return location_; }

private:
    using Kind = PostgresConnection::Kind;

    template <typename F>
    auto transact(Kind kind, F&& fn) {
        using Result = decltype(fn(std::declval<PostgresConnection&>()));
        if constexpr (std::is_void_v<Result>) {
            run(kind, [&](PostgresConnection& c) { fn(c); });
        } else {
            std::optional<Result> result;
            run(kind, [&](PostgresConnection& c) { result.emplace(fn(c)); });
            return std::move(*result);
        }
    }
    void run(Kind kind, const std::function<void(PostgresConnection&)>& job);
    void attempt(Kind kind, const std::function<void(PostgresConnection&)>& job);
    std::unique_ptr<PostgresConnection> lease();
    void giveBack(std::unique_ptr<PostgresConnection> connection);
    /// After a broken connection: the idle ones are closed too, the server may have restarted.
    void dropAll();

    std::string url_;
    std::string location_;
    unsigned maxConnections_;
    std::mutex poolMutex_;
    std::condition_variable connectionFree_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    unsigned open_ = 0;
};

/// Whether a --database value names a PostgreSQL server rather than an SQLite file.
bool isPostgresUrl(std::string_view location);

/// The address with any password in it replaced by "***".
std::string withoutPassword(std::string_view url);

}  // namespace pool::services::storage
