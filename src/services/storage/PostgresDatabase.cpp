/*
 * Runs store transactions on a PostgreSQL server through a bounded pool of connections. The pool's
 * `run` repeats `attempt`, which leases a connection, opens the kind of transaction asked for,
 * hands the connection to the job, commits and gives the connection back. Every libpqxx failure is
 * first turned into a storage error, and the type of that error decides what follows: a conflict
 * or a connection lost before the commit runs the job again, anything else reaches the caller.
 * Statements arrive with SQLite placeholders, are renumbered and prepared once per connection, and
 * their rows are copied out so they outlive the transaction. The pool's mutex guards the idle list
 * and the count of open connections.
 */
#include "services/storage/PostgresDatabase.h"

#include <pqxx/pqxx>
#include <spdlog/spdlog.h>

#include <cctype>
#include <chrono>
#include <charconv>
#include <thread>
#include <unordered_map>

namespace pool::services::storage::pg {

/// A bound value as libpqxx sends it: text, or NULL when empty.
struct TextParam {
    // Not owned: the optional must stay alive until the statement has been sent.
    const std::optional<std::string>* value;
};

}  // namespace pool::services::storage::pg

namespace pqxx {

template <>
struct string_traits<pool::services::storage::pg::TextParam> {
    using TextParam = pool::services::storage::pg::TextParam;
    static constexpr const char* name() noexcept { return "TextParam"; }
    static constexpr bool has_null() noexcept { return true; }
    static bool is_null(const TextParam& p) { return !p.value->has_value(); }
    static TextParam null() { return {}; }
    // Dereferences the optional unchecked, so it is valid only for a value that `is_null` reports
    // as not null.
    static std::string to_string(const TextParam& p) { return **p.value; }
};

}  // namespace pqxx

namespace pool::services::storage {

namespace {

// Only one node at a time changes the schema; the others wait for it and then find it done.
constexpr std::int64_t kSchemaLockKey = 0x706f6f6c736368;  // "poolsch"
// The 64th conflict gives up. The 63 waits before it grow from 100 µs to 6.3 ms and add up to
// about 0.2 s, besides the time the attempts take.
constexpr int kMaxConflicts = 64;

/// The server refused a write for a concurrent one: the whole transaction may run again.
class WriteConflict : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

/// The connection broke before anything was committed: a new connection may run it again.
class ConnectionLost : public DatabaseUnavailable {
public:
    using DatabaseUnavailable::DatabaseUnavailable;
};

std::string firstLine(std::string_view text) {
    // Without a newline `find` gives npos and `substr` keeps the whole text.
    std::string line(text.substr(0, text.find('\n')));
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// The server's own words without the values it may quote: "ERROR:  invalid input syntax for
// type bigint: "x"" becomes "invalid input syntax for type bigint"; the DETAIL line goes too.
std::string primaryMessage(const pqxx::sql_error& e) {
    std::string line = firstLine(e.what());
    if (line.starts_with("ERROR:")) line.erase(0, 6);
    line.erase(0, line.find_first_not_of(' '));
    // Has to follow the removal of "ERROR:", or this cut would stop at that first colon and leave
    // only the word "ERROR".
    if (auto colon = line.find(':'); colon != std::string::npos) line.erase(colon);
    return line + " (SQLSTATE " + e.sqlstate() + ")";
}

// Catches a lost server that was reported as an ordinary SQL error. A cancelled statement (57014)
// does not match and stays a plain DatabaseError.
bool connectionGone(const std::string& sqlstate) {
    // 08: connection exceptions; 57P01-03: the server shuts down, crashed or is starting.
    return sqlstate.starts_with("08") || sqlstate.starts_with("57P");
}

// Call it only inside a catch block, since the bare `throw` rethrows the exception being handled.
// The order of the handlers matters: rollback and constraint errors derive from `sql_error`, and
// `failure` is the base that takes the rest.
[[noreturn]] void rethrowAsStorageError() {
    try {
        throw;
    } catch (const pqxx::transaction_rollback&) {
        throw WriteConflict("the write met a concurrent one");
    } catch (const pqxx::in_doubt_error&) {
        // Deliberately not a ConnectionLost: `run` repeats those, and repeating a write that may
        // already be stored could apply it twice.
        throw DatabaseUnavailable("the connection to the database broke while committing; the write may or may not be stored");
    } catch (const pqxx::broken_connection& e) {
        throw ConnectionLost("the connection to the database broke: " + firstLine(e.what()));
    } catch (const pqxx::integrity_constraint_violation& e) {
        throw ConstraintError("a constraint refused the write: " + primaryMessage(e));
    } catch (const pqxx::sql_error& e) {
        if (connectionGone(e.sqlstate())) throw ConnectionLost("the database is not available: " + primaryMessage(e));
        throw DatabaseError("statement failed: " + primaryMessage(e));
    } catch (const pqxx::failure& e) {
        throw DatabaseError("database failure: " + firstLine(e.what()));
    }
}

// Only libpqxx failures are converted; other exceptions from `fn` pass through unchanged.
template <typename F>
auto translated(F&& fn) {
    try {
        return fn();
    } catch (const pqxx::failure&) {
        rethrowAsStorageError();
    }
}

// SQLite's placeholders in PostgreSQL's spelling: `?` is the next number, `?N` is $N.
std::string numberedPlaceholders(std::string_view sql) {
    // `next` holds the highest number used so far, as SQLite counts: "? ?1 ?" becomes "$1 $1 $2",
    // and "?3 ?" becomes "$3 $4".
    std::string out;
    out.reserve(sql.size() + 8);
    int next = 0;
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        char c = sql[i];
        if (quote) {
            // A doubled quote inside a literal closes it here and the second one opens it again at
            // once, so a `?` in the rest of the literal is still left alone.
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c != '?') {
            out += c;
        } else {
            std::size_t end = i + 1;
            while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) ++end;
            int number = next + 1;
            if (end > i + 1) std::from_chars(sql.data() + i + 1, sql.data() + end, number);
            next = std::max(next, number);
            out += '$' + std::to_string(number);
            i = end - 1;
        }
    }
    return out;
}

}  // namespace

// --- PostgresQuery ---

const std::optional<std::string>& PostgresQuery::field(int column) const {
    // `row_` starts at -1, so reading before the first `next()` throws, as does reading after
    // `next()` has returned false.
    if (row_ < 0 || static_cast<std::size_t>(row_) >= rows_ || column < 0 || static_cast<std::size_t>(column) >= columns_)
        throw DatabaseError("no such row or column in a result");
    // Fields lie row after row: with 3 columns, row 1 column 2 is at index 1 * 3 + 2 = 5.
    return fields_[static_cast<std::size_t>(row_) * columns_ + static_cast<std::size_t>(column)];
}

// NULL reads as an empty string; `isNull` tells the two apart.
std::string PostgresQuery::text(int column) const { return field(column).value_or(std::string()); }

std::int64_t PostgresQuery::integer(int column) const {
    const auto& value = field(column);
    // NULL reads as 0, so callers that need the difference ask `isNull` first.
    if (!value) return 0;
    std::int64_t number = 0;
    auto [end, ec] = std::from_chars(value->data(), value->data() + value->size(), number);
    // The whole text has to be the number: for "12.5" parsing stops at the point and this throws
    // instead of returning 12.
    if (ec != std::errc() || end != value->data() + value->size()) throw DatabaseError("a result column is not an integer");
    return number;
}

bool PostgresQuery::isNull(int column) const { return !field(column).has_value(); }

// --- PostgresConnection ---

struct PostgresConnection::Session {
    explicit Session(const std::string& url) : connection(url) {}
    // Declared before the transaction so that it is destroyed after it; the transaction's
    // destructor still needs the connection to abort.
    pqxx::connection connection;
    std::unique_ptr<pqxx::transaction_base> transaction;
    // Prepared names exist only within one server connection, so each session keeps its own map.
    std::unordered_map<std::string, std::string> statements;  // our SQL -> prepared statement name
};

PostgresConnection::PostgresConnection(const std::string& url) {
    try {
        session_ = std::make_unique<Session>(url);
    } catch (const pqxx::failure& e) {
        // Thrown as ConnectionLost so that `run` makes its one further try when a connection
        // cannot be opened.
        throw ConnectionLost("cannot connect to the database at " + withoutPassword(url) + ": " + firstLine(e.what()));
    }
}

PostgresConnection::~PostgresConnection() { rollback(); }

std::optional<std::string> PostgresConnection::param(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) throw DatabaseError("a text with a NUL byte cannot be stored");
    return std::string(text);
}

// Write is serializable, Schema uses libpqxx's default of read committed, and Read opens no server
// transaction, so each statement stands alone and a rollback has nothing to undo.
void PostgresConnection::begin(Kind kind) {
    auto& connection = session_->connection;
    translated([&] {
        if (kind == Kind::Write) session_->transaction = std::make_unique<pqxx::transaction<pqxx::serializable>>(connection);
        else if (kind == Kind::Schema) session_->transaction = std::make_unique<pqxx::work>(connection);
        else session_->transaction = std::make_unique<pqxx::nontransaction>(connection);
    });
}

void PostgresConnection::commit() {
    translated([&] { session_->transaction->commit(); });
    // A connection carries one transaction at a time, so the finished one must go before the next
    // `begin`. When the commit throws, this line is skipped and `attempt` does the clearing, by
    // rollback or by closing the connection.
    session_->transaction.reset();
}

void PostgresConnection::rollback() noexcept {
    // The transaction's destructor aborts it and swallows any failure of the abort.
    if (session_) session_->transaction.reset();
}

void PostgresConnection::executeScript(std::string_view sql) {
    // Sent unprepared, because a script may hold several statements and a prepared statement holds
    // just one. The count kept is that of the last statement.
    changes_ = translated([&] { return static_cast<int>(session_->transaction->exec(std::string(sql)).affected_rows()); });
}

PostgresQuery PostgresConnection::run(std::string_view sql, const std::vector<std::optional<std::string>>& params) {
    auto& names = session_->statements;
    auto found = names.find(std::string(sql));
    if (found == names.end()) {
        // Names run s1, s2, s3 in order of first use. The map is keyed by the SQL as the store
        // wrote it, with its `?` placeholders.
        std::string name = "s" + std::to_string(names.size() + 1);
        translated([&] { session_->connection.prepare(name, numberedPlaceholders(sql)); });
        found = names.emplace(std::string(sql), std::move(name)).first;
    }
    std::vector<pg::TextParam> bound;
    bound.reserve(params.size());
    // Points into `params`, which the caller's `query` keeps alive until this call returns.
    for (const auto& p : params) bound.push_back({&p});
    pqxx::result result = translated(
        [&] { return session_->transaction->exec_prepared(found->second, pqxx::prepare::make_dynamic_params(bound)); });

    PostgresQuery query;
    query.columns_ = static_cast<std::size_t>(result.columns());
    query.rows_ = result.size();
    query.changes_ = static_cast<int>(result.affected_rows());
    query.fields_.reserve(query.rows_ * query.columns_);
    for (const auto& row : result) {
        // The size is passed along with the pointer, and NULL becomes an empty optional, distinct
        // from an empty text.
        for (const auto& field : row) {
            if (field.is_null()) query.fields_.emplace_back();
            else query.fields_.emplace_back(std::string(field.c_str(), field.size()));
        }
    }
    changes_ = query.changes_;
    return query;
}

// --- PostgresDatabase ---

PostgresDatabase::PostgresDatabase(std::string url, unsigned connections)
    : url_(std::move(url)), location_(withoutPassword(url_)), maxConnections_(std::max(1u, connections)) {
    // The connection made here stays in the pool for the first caller.
    giveBack(lease());  // fails here, at start-up, when the server cannot be reached
}

PostgresDatabase::~PostgresDatabase() = default;

void PostgresDatabase::migrate(std::string_view store, const std::vector<Migration>& migrations) {
    // The steps must be listed in ascending order: a store at version 2 skips 1 and 2, then
    // applies 3 and 4, while a lower step listed after a higher one would be taken as done.
    for (const auto& migration : migrations) {
        // Read committed, so that the version read after the lock is the one the last holder wrote.
        bool applied = transact(Kind::Schema, [&](PostgresConnection& c) {
            // Held until this transaction ends, whether by commit or rollback. It comes before the
            // CREATE TABLE because IF NOT EXISTS alone does not keep two simultaneous creations
            // from colliding.
            c.query("SELECT pg_advisory_xact_lock(?)", kSchemaLockKey);
            c.executeScript("CREATE TABLE IF NOT EXISTS schema_versions (store TEXT PRIMARY KEY, version INTEGER NOT NULL)");
            auto q = c.query("SELECT version FROM schema_versions WHERE store = ?", store);
            // A store without a row has no version yet, so its first step is applied.
            if (q.next() && q.integer(0) >= migration.version) return false;
            c.executeScript(migration.sql);
            // Recorded in the same transaction as the step itself, so a failed step leaves both
            // the tables and the version as they were.
            c.execute("INSERT INTO schema_versions (store, version) VALUES (?, ?) "
                      "ON CONFLICT (store) DO UPDATE SET version = excluded.version",
                      store, migration.version);
            return true;
        });
        if (applied) spdlog::info("database {}: {} tables at version {}", location_, store, migration.version);
    }
}

// Returns after the first attempt that commits. Conflicts and lost connections are counted
// separately, so a reconnect uses up none of the conflict tries.
void PostgresDatabase::run(Kind kind, const std::function<void(PostgresConnection&)>& job) {
    bool reconnected = false;
    for (int conflicts = 0;;) {
        try {
            attempt(kind, job);
            return;
        } catch (const WriteConflict&) {
            if (++conflicts == kMaxConflicts) throw DatabaseError("the write met a concurrent one every time it ran");
            // A short wait that grows, so that the writes that met part before they run again.
            std::this_thread::sleep_for(std::chrono::microseconds(100 * conflicts));
        } catch (const ConnectionLost& e) {
            // The server may have restarted: every idle connection is gone too. One more try
            // on a new connection; nothing of this transaction was committed.
            if (reconnected) throw DatabaseUnavailable(e.what());
            reconnected = true;
        }
    }
}

void PostgresDatabase::attempt(Kind kind, const std::function<void(PostgresConnection&)>& job) {
    // Outside the try block: when opening fails, `lease` has already given its slot back, and
    // `dropAll` would subtract it a second time.
    auto connection = lease();
    try {
        connection->begin(kind);
        job(*connection);
        connection->commit();
    } catch (const ConnectionLost&) {
        // Closed before `dropAll`, which counts this connection as gone.
        connection.reset();
        dropAll();
        throw;
    } catch (...) {
        // Rolled back before it returns to the pool, so the next holder can begin a transaction of
        // its own.
        connection->rollback();
        giveBack(std::move(connection));
        throw;
    }
    giveBack(std::move(connection));
}

std::unique_ptr<PostgresConnection> PostgresDatabase::lease() {
    std::unique_lock lock(poolMutex_);
    // `maxConnections_` is at least 1, otherwise the first caller would wait here for ever.
    connectionFree_.wait(lock, [&] { return !idle_.empty() || open_ < maxConnections_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    // The slot is claimed before unlocking, so other threads cannot exceed the limit while this
    // one connects; the slow connect itself does not block the pool.
    ++open_;
    lock.unlock();
    try {
        return std::make_unique<PostgresConnection>(url_);
    } catch (...) {
        lock.lock();
        // Returns the claimed slot and wakes one waiter, which may now try to connect itself.
        --open_;
        connectionFree_.notify_one();
        throw;
    }
}

void PostgresDatabase::giveBack(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(poolMutex_);
        idle_.push_back(std::move(connection));
    }
    connectionFree_.notify_one();
}

void PostgresDatabase::dropAll() {
    std::vector<std::unique_ptr<PostgresConnection>> gone;
    {
        std::lock_guard lock(poolMutex_);
        gone.swap(idle_);
        // Connections leased by other threads stay counted: with 5 open, 3 idle, 1 broken and 1 in
        // use elsewhere, 5 - (3 + 1) leaves 1.
        open_ -= static_cast<unsigned>(gone.size()) + 1;  // the broken one is already closed
    }
    // Several slots may have come free at once, so every waiter is woken.
    connectionFree_.notify_all();
}

bool isPostgresUrl(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

std::string withoutPassword(std::string_view url) {
    std::string out(url);
    auto hostStart = out.find("://");
    if (hostStart == std::string::npos) return out;
    hostStart += 3;
    auto authorityEnd = std::min(out.find_first_of("/?", hostStart), out.size());
    // The last `@` before the path or query ends the user part, so in USER:a@b@HOST the whole
    // "a@b" is masked.
    auto at = out.rfind('@', authorityEnd);
    if (at != std::string::npos && at >= hostStart) {
        auto colon = out.find(':', hostStart);
        // In USER@HOST:5432 the first colon comes after the `@` and belongs to the port, so
        // nothing is replaced.
        if (colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    // Searched only now, because the replacement above may have shifted the positions.
    auto queryStart = out.find('?');
    if (queryStart == std::string::npos) return out;
    for (auto key = out.find("password=", queryStart); key != std::string::npos; key = out.find("password=", key + 1)) {
        // Counts only where a parameter begins, not inside a longer name. The character before is
        // always there, since the search starts at the `?`.
        if (out[key - 1] != '?' && out[key - 1] != '&') continue;
        auto value = key + 9;
        auto end = out.find('&', value);
        // Masks up to the next `&` or the end, so the parameters that follow stay readable.
        out.replace(value, (end == std::string::npos ? out.size() : end) - value, "***");
    }
    return out;
}

}  // namespace pool::services::storage
