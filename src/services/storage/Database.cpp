/*
 * Runs SQL through cached statements and shares the connections between threads. A write goes from
 * submit to commitBatch to runInSavepoint, and whichever thread finds no commit under way carries
 * out the jobs of all that wait. A read borrows a connection through Lease and gives it back at
 * the end. pendingMutex_ guards the queue and writerMutex_ the writer connection; submit lets go
 * of the first before commitBatch takes the second, so new writes can queue during a commit.
 */
#include "services/storage/Database.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

namespace pool::services::storage {

namespace {

// Extended result codes keep the primary code in the low byte: a UNIQUE failure is 2067 = 8 * 256
// + 19, and 19 is SQLITE_CONSTRAINT. Without the mask it would be thrown as a plain DatabaseError.
[[noreturn]] void fail(sqlite3* db, int code, std::string_view what) {
    std::string message = std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    if ((code & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(message);
    throw DatabaseError(message);
}

void check(sqlite3* db, int code, std::string_view what) {
    if (code != SQLITE_OK) fail(db, code, what);
}

}  // namespace

// --- Query ---

Query::~Query() {
    // A moved-from Query holds null and must leave the statement to its new owner.
    if (!statement_) return;
    // Ends the statement's run so that the cache can hand it out again. The code returned here
    // only repeats a failure that next() has already thrown.
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

bool Query::next() {
    int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    fail(sqlite3_db_handle(statement_), code, "statement failed");
}

void Query::run() {
    while (next()) {
    }
}

std::string Query::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    // Asked for after sqlite3_column_text, which may convert the value and so change its size. The
    // size also keeps texts with embedded zero bytes whole.
    int size = sqlite3_column_bytes(statement_, column);
    return data ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

std::int64_t Query::integer(int column) const { return sqlite3_column_int64(statement_, column); }

bool Query::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

// --- Connection ---

Connection::Connection(const std::filesystem::path& file, bool writer) {
    // NOMUTEX turns off SQLite's own locking of the connection, so the callers must keep it to one
    // thread at a time.
    int flags = SQLITE_OPEN_NOMUTEX | (writer ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
    int code = sqlite3_open_v2(file.c_str(), &db_, flags, nullptr);
    if (code != SQLITE_OK) {
        std::string message = "cannot open the database " + file.string() + ": " + sqlite3_errstr(code);
        // SQLite usually hands out a handle even when opening fails, and the destructor won't run
        // after a throw from the constructor.
        sqlite3_close(db_);
        throw DatabaseError(message);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A statement that meets a lock retries for up to 5 seconds before it fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    if (writer) {
        // WAL lets the readers run beside the writer; FULL puts every commit on disk before the
        // write is acknowledged, so a killed server loses nothing it answered for.
        executeScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    } else {
        executeScript("PRAGMA query_only=ON;");
    }
}

Connection::~Connection() {
    // Statements go first: sqlite3_close refuses to close a connection that still has some.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void Connection::executeScript(std::string_view sql) {
    char* error = nullptr;
    // Copied because sqlite3_exec needs a terminating zero, which a string_view doesn't promise.
    int code = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &error);
    if (code != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(code);
        sqlite3_free(error);
        if ((code & 0xff) == SQLITE_CONSTRAINT) throw ConstraintError(message);
        throw DatabaseError("script failed: " + message);
    }
}

int Connection::changes() const { return sqlite3_changes(db_); }

// Cached by exact text for the connection's lifetime, so the SQL should come from a fixed set with
// values bound. Two live Query objects with the same text would share one statement and disturb
// each other.
sqlite3_stmt* Connection::prepared(std::string_view sql) {
    auto found = statements_.find(std::string(sql));
    if (found != statements_.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &statement, nullptr);
    check(db_, code, "cannot prepare a statement");
    statements_.emplace(std::string(sql), statement);
    return statement;
}

void Connection::bindValue(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, which may be gone by the time the statement is
    // stepped.
    check(db_, sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
          "cannot bind a text");
}

void Connection::bindValue(sqlite3_stmt* statement, int index, std::int64_t value) {
    check(db_, sqlite3_bind_int64(statement, index, value), "cannot bind an integer");
}

void Connection::bindValue(sqlite3_stmt* statement, int index, std::nullptr_t) {
    check(db_, sqlite3_bind_null(statement, index), "cannot bind a null");
}

// --- Database ---

Database::Database(const std::filesystem::path& file, unsigned readers) : file_(file) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    writer_ = std::make_unique<Connection>(file, true);
    // Readers need the file and its WAL to exist, which the writer's pragmas ensure.
    for (unsigned i = 0; i < std::max(1u, readers); ++i) idleReaders_.push_back(std::make_unique<Connection>(file, false));
}

Database::~Database() = default;

void Database::migrate(std::string_view store, const std::vector<Migration>& migrations) {
    // Uses the writer directly instead of submit, so it takes the lock that commitBatch holds.
    std::lock_guard lock(writerMutex_);
    writer_->executeScript("CREATE TABLE IF NOT EXISTS schema_versions (store TEXT PRIMARY KEY, version INTEGER NOT NULL)");
    int current = 0;
    {
        auto q = writer_->query("SELECT version FROM schema_versions WHERE store = ?", store);
        if (q.next()) current = static_cast<int>(q.integer(0));
    }
    for (const auto& migration : migrations) {
        // With version 1 stored and steps 1, 2 and 3 given, only 2 and 3 run. The list must be in
        // ascending order, as a lower version after a higher one is skipped.
        if (migration.version <= current) continue;
        begin();
        try {
            writer_->executeScript(migration.sql);
            // The version is stored in the step's own transaction, so a failed step leaves both
            // the tables and the number as they were and is tried again next time.
            writer_->execute("INSERT INTO schema_versions (store, version) VALUES (?, ?) "
                             "ON CONFLICT (store) DO UPDATE SET version = excluded.version",
                             store, migration.version);
            commit();
        } catch (...) {
            rollback();
            throw;
        }
        spdlog::info("database {}: {} tables at version {}", file_.string(), store, migration.version);
        current = migration.version;
    }
}

// The queue holds a pointer to a local, which stays valid because this function doesn't return
// before `done` is set. The job may run on another caller's thread.
void Database::submit(std::function<void(Connection&)> job) {
    PendingWrite write{std::move(job)};
    std::unique_lock lock(pendingMutex_);
    pending_.push_back(&write);
    while (!write.done) {
        if (committing_) {
            batchDone_.wait(lock);
            continue;
        }
        // No batch is committing: this thread commits every write waiting now, its own among them.
        committing_ = true;
        std::vector<PendingWrite*> batch;
        // Emptying the queue fixes this batch; writes that arrive from here on gather for the next
        // one.
        batch.swap(pending_);
        lock.unlock();
        commitBatch(batch);
        lock.lock();
        // Set under the lock. Once it is released an owner may return and its PendingWrite is
        // gone, so the batch must not be touched after that.
        for (auto* done : batch) done->done = true;
        committing_ = false;
        // Wakes all: the owners in this batch can return, and one of those still waiting takes on
        // the next batch.
        batchDone_.notify_all();
    }
    if (write.failure) std::rethrow_exception(write.failure);
}

void Database::commitBatch(const std::vector<PendingWrite*>& batch) {
    // Failures are stored in the writes and not thrown, so that each reaches its own caller
    // through submit.
    std::lock_guard lock(writerMutex_);
    try {
        begin();
        for (auto* write : batch) runInSavepoint(*write);
        commit();
    } catch (...) {
        // The transaction itself failed (disk full, I/O error): nothing of the batch is stored.
        auto failure = std::current_exception();
        rollback();
        for (auto* write : batch) {
            // A write that failed by itself keeps its own error; those whose savepoint had
            // succeeded get the transaction's, since their changes are gone too.
            if (!write->failure) write->failure = failure;
        }
    }
}

void Database::runInSavepoint(PendingWrite& write) {
    writer_->executeScript("SAVEPOINT one_write");
    try {
        write.job(*writer_);
        writer_->executeScript("RELEASE one_write");
    } catch (...) {
        write.failure = std::current_exception();
        // ROLLBACK TO undoes the job's changes but leaves the savepoint open, so RELEASE must
        // follow before the next write opens its own. The other writes of the batch go on.
        writer_->executeScript("ROLLBACK TO one_write; RELEASE one_write");
    }
}

// IMMEDIATE takes the write lock at once, so a wait for another process happens here and not
// halfway through a batch.
void Database::begin() { writer_->executeScript("BEGIN IMMEDIATE"); }

void Database::commit() { writer_->executeScript("COMMIT"); }

void Database::rollback() {
    try {
        writer_->executeScript("ROLLBACK");
    } catch (const DatabaseError& e) {
        // SQLite rolls some failures back by itself; there is then no transaction left.
        spdlog::debug("rollback: {}", e.what());
    }
}

// Blocks until a reader is idle and holds it for the lease's life. A read nested in another needs
// a second connection, and can wait forever if all are held that way.
Database::Lease::Lease(Database& database) : db(database) {
    std::unique_lock lock(db.readersMutex_);
    db.readerFree_.wait(lock, [&] { return !db.idleReaders_.empty(); });
    connection = std::move(db.idleReaders_.back());
    db.idleReaders_.pop_back();
}

Database::Lease::~Lease() {
    {
        std::lock_guard lock(db.readersMutex_);
        db.idleReaders_.push_back(std::move(connection));
    }
    // One connection came back, so one waiter is enough; the lock is already free when it wakes.
    db.readerFree_.notify_one();
}

}  // namespace pool::services::storage
