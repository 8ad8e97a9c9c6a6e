// The databases behind the stores, SQLite and PostgreSQL, held to the same promises: a write
// happens whole or not at all, writes see each other one after the other, migrations run once,
// and errors name no stored value. PostgreSQL also comes back after its server restarts.

#include "services/storage/ServerDatabase.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace pool::services::storage {
namespace {

using testing::Engine;

// Returns the first column of the first row as an integer. The result of next() is not looked at,
// so this suits only queries sure to yield a row, such as COUNT(*). As a template it takes the
// connection of either engine.
template <typename Connection>
std::int64_t count(Connection& c, std::string_view sql) {
    auto q = c.query(sql);
    q.next();
    return q.integer(0);
}

class DatabaseTest : public ::testing::TestWithParam<Engine> {
protected:
    // GoogleTest builds a new fixture for each test, so each case has its own TestDatabase. The
    // tests rely on that: several migrate store "t" at version 1, each with a different table.
    testing::TestDatabase db{GetParam(), 2};
};

TEST_P(DatabaseTest, AThrowingWriteLeavesNothingBehind) {
    // visit hands the concrete database to a generic lambda, which is compiled for both engines,
    // so the SQL in these bodies has to be valid in both.
    db.database().visit([](auto& database) {
        database.migrate("t", {{1, "CREATE TABLE t (k TEXT PRIMARY KEY)"}});
        database.write([](auto& c) { c.execute("INSERT INTO t (k) VALUES (?)", "kept"); });
        // The first insert succeeds before the second throws, so "lost" would stay behind if the
        // write were not undone as a whole, and the count below would be 2 instead of 1.
        EXPECT_THROW(database.write([](auto& c) {
            c.execute("INSERT INTO t (k) VALUES (?)", "lost");
            c.execute("INSERT INTO t (k) VALUES (?)", "kept");  // unique key: throws
        }),
                     ConstraintError);
        // After the count, the same migration is given again. Its CREATE TABLE has no IF NOT
        // EXISTS, so running the step a second time would throw and fail the test.
        EXPECT_EQ(database.read([](auto& c) { return count(c, "SELECT COUNT(*) FROM t"); }), 1);
        // Migrations run once.
        database.migrate("t", {{1, "CREATE TABLE t (k TEXT PRIMARY KEY)"}});
    });
}

TEST_P(DatabaseTest, WritesCommittedTogetherStillSucceedOrFailEachOnItsOwn) {
    db.database().visit([](auto& database) {
        database.migrate("t", {{1, "CREATE TABLE t (k INTEGER PRIMARY KEY)"}});
        constexpr int kThreads = 16, kWrites = 40;
        std::vector<std::thread> threads;
        std::atomic<int> refused = 0;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kWrites; ++i) {
                    // No two writes share a key: thread 3 with i = 7 inserts 3007 and 3507, and i
                    // stays below 40, far from the 500 offset. A constraint error can therefore
                    // not come from the test's own data.
                    int key = t * 1000 + i;
                    try {
                        database.write([&](auto& c) {
                            c.execute("INSERT INTO t (k) VALUES (?)", key);
                            c.execute("INSERT INTO t (k) VALUES (?)", key + 500);
                            // Thrown after both inserts, so each refused write has rows to take
                            // back while other threads are committing theirs. In each thread this
                            // hits i = 0, 5, ... 35, which is 8 writes of 40.
                            if (i % 5 == 0) throw std::runtime_error("refused after writing");
                        });
                    } catch (const std::runtime_error&) {
                        ++refused;
                    }
                }
            });
        }
        for (auto& thread : threads) thread.join();
        // 16 * 40 / 5 = 128. The catch above also counts runtime errors of other causes, so the
        // exact total shows that no good write was dragged down by a refused one.
        EXPECT_EQ(refused, kThreads * kWrites / 5);
        auto keys = database.read([](auto& c) {
            std::set<std::int64_t> found;
            auto q = c.query("SELECT k FROM t");
            while (q.next()) found.insert(q.integer(0));
            return found;
        });
        // Two rows for each write that was kept: 2 * 640 * 4 / 5 = 1024. The multiplications come
        // first, so the integer division leaves no remainder.
        EXPECT_EQ(keys.size(), static_cast<std::size_t>(2 * kThreads * kWrites * 4 / 5));
        // The total alone could hide a lost pair made up for by a refused pair that stayed, so
        // both keys of every write are looked up.
        for (int t = 0; t < kThreads; ++t) {
            for (int i = 0; i < kWrites; ++i) {
                bool kept = i % 5 != 0;
                EXPECT_EQ(keys.contains(t * 1000 + i), kept);
                EXPECT_EQ(keys.contains(t * 1000 + i + 500), kept);
            }
        }
    });
}

// Read, then write what was read plus one: no increment is lost however the writes interleave.
TEST_P(DatabaseTest, WritesThatReadWhatOthersWriteSeeThemOneAfterTheOther) {
    db.database().visit([](auto& database) {
        database.migrate("t", {{1, "CREATE TABLE counter (id INTEGER PRIMARY KEY, n INTEGER NOT NULL);"
                                   "INSERT INTO counter (id, n) VALUES (1, 0)"}});
        constexpr int kThreads = 8, kWrites = 25;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                for (int i = 0; i < kWrites; ++i) {
                    // The read and the update must share one write. If two threads both read 5
                    // outside it, both would store 6 and one increment would vanish. Nothing is
                    // caught here: an exception leaving the thread's function would end the whole
                    // test program, so a conflict between writes must not surface to the caller.
                    database.write([](auto& c) {
                        std::int64_t n = count(c, "SELECT n FROM counter WHERE id = 1");
                        c.execute("UPDATE counter SET n = ? WHERE id = 1", n + 1);
                    });
                }
            });
        }
        for (auto& thread : threads) thread.join();
        // 8 threads with 25 increments each, starting from 0, must end at exactly 200.
        EXPECT_EQ(database.read([](auto& c) { return count(c, "SELECT n FROM counter WHERE id = 1"); }),
                  kThreads * kWrites);
    });
}

TEST_P(DatabaseTest, PlaceholdersAreNumberedAsSqliteNumbersThem) {
    db.database().visit([](auto& database) {
        database.read([](auto& c) {
            // A bare ? takes the number after the largest used so far. Here the first ? is 1, ?2
            // and ?1 name their values directly, and the last ? becomes 3, giving first, second,
            // first, third. Counting only the bare marks would give the last one "second".
            auto q = c.query("SELECT '?', CAST(? AS TEXT), CAST(?2 AS TEXT), CAST(?1 AS TEXT), CAST(? AS TEXT)", "first",
                             "second", "third");
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.text(0), "?") << "a question mark in a literal is no placeholder";
            EXPECT_EQ(q.text(1), "first");
            EXPECT_EQ(q.text(2), "second");
            EXPECT_EQ(q.text(3), "first");
            EXPECT_EQ(q.text(4), "third");
            // A nullptr and an empty optional must both arrive as SQL NULL. The casts give each
            // placeholder a type, and casting NULL yields NULL.
            auto nulls = c.query("SELECT CAST(? AS TEXT), CAST(? AS INTEGER)", nullptr, std::optional<std::int64_t>());
            ASSERT_TRUE(nulls.next());
            EXPECT_TRUE(nulls.isNull(0));
            EXPECT_TRUE(nulls.isNull(1));
        });
    });
}

TEST_P(DatabaseTest, ARefusedWriteNamesTheConstraintButNoValue) {
    db.database().visit([](auto& database) {
        database.migrate("t", {{1, "CREATE TABLE secrets (hash TEXT PRIMARY KEY)"}});
        const std::string secret = "0fabf4db4fc9e28984e52b5d08b5f9df";
        database.write([&](auto& c) { c.execute("INSERT INTO secrets (hash) VALUES (?)", secret); });
        // Only ConstraintError is caught. An error of another type leaves the test body and fails
        // the test, so the kind of error is checked as well as its text.
        try {
            database.write([&](auto& c) { c.execute("INSERT INTO secrets (hash) VALUES (?)", secret); });
            ADD_FAILURE() << "a second row with the same key was stored";
        } catch (const ConstraintError& e) {
            // PostgreSQL's own detail for a duplicate key quotes the offending value, so passing
            // that detail on in the message would fail here.
            EXPECT_EQ(std::string(e.what()).find(secret), std::string::npos) << e.what();
        }
    });
}

// Runs every TEST_P above once for each engine in kBothEngines.
INSTANTIATE_TEST_SUITE_P(Storage, DatabaseTest, testing::kBothEngines, testing::engineName);

// The server stops as in a crash and comes back: calls made while it is down fail with
// DatabaseUnavailable, and the pool's connections, all broken, are replaced without a restart
// of ours.
TEST(PostgresDatabase, ComesBackAfterItsServerRestarts) {
    testing::TestDatabase db(Engine::Postgres, 4);
    auto& database = *db.database().postgres();
    database.migrate("t", {{1, "CREATE TABLE t (k INTEGER PRIMARY KEY)"}});
    database.write([](auto& c) { c.execute("INSERT INTO t (k) VALUES (1)"); });
    // Open several connections so that the pool holds more than one when the server dies.
    std::vector<std::thread> readers;
    // The 50 ms sleep keeps each connection busy so that the four reads overlap instead of taking
    // turns on one connection. count looks only at column 0, so the sleep's own column is ignored.
    for (int i = 0; i < 4; ++i) readers.emplace_back([&] { database.read([](auto& c) { count(c, "SELECT 1, pg_sleep(0.05)"); }); });
    for (auto& reader : readers) reader.join();

    db.postgres()->stop();
    // Reading and writing are checked separately, since both must report the lost server with the
    // same error type.
    EXPECT_THROW(database.read([](auto& c) { return count(c, "SELECT COUNT(*) FROM t"); }), DatabaseUnavailable);
    EXPECT_THROW(database.write([](auto& c) { c.execute("INSERT INTO t (k) VALUES (2)"); }), DatabaseUnavailable);
    db.postgres()->start();

    // The first call after the restart has to succeed by itself: the test neither retries nor
    // reopens the database.
    database.write([](auto& c) { c.execute("INSERT INTO t (k) VALUES (3)"); });
    // Several reads give a broken connection left in the pool more chances to be handed out. The
    // count is 2 for keys 1 and 3; key 2 was refused while the server was down.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(database.read([](auto& c) { return count(c, "SELECT COUNT(*) FROM t"); }), 2) << "read " << i;
}

// Only several nodes share a database, and only on PostgreSQL: the nodes that start together
// wait for the one that migrates.
TEST(PostgresDatabase, NodesStartingTogetherMigrateOnce) {
    testing::TestDatabase db(Engine::Postgres, 2);
    constexpr int kNodes = 4;
    std::vector<std::thread> nodes;
    std::atomic<int> failures = 0;
    for (int i = 0; i < kNodes; ++i) {
        nodes.emplace_back([&] {
            try {
                // Each thread opens its own database object on the same database, as a separate
                // node would.
                auto node = db.openAgain();
                node->visit([](auto& database) {
                    // Neither CREATE TABLE tolerates an existing table, so a node that repeated a
                    // step would throw and be counted as a failure.
                    database.migrate("t", {{1, "CREATE TABLE a (k INTEGER PRIMARY KEY)"},
                                           {2, "CREATE TABLE b (k INTEGER PRIMARY KEY); INSERT INTO b (k) VALUES (1)"}});
                });
            } catch (const std::exception& e) {
                // Caught inside the thread, because an exception leaving it would terminate the
                // test program instead of failing this test.
                ++failures;
                ADD_FAILURE() << e.what();
            }
        });
    }
    for (auto& node : nodes) node.join();
    EXPECT_EQ(failures, 0);
    db.database().visit([](auto& database) {
        EXPECT_EQ(database.read([](auto& c) { return count(c, "SELECT COUNT(*) FROM b"); }), 1);
        // The recorded version is the number of the last step applied, 2, not a count of nodes or
        // of runs.
        EXPECT_EQ(database.read([](auto& c) { return count(c, "SELECT version FROM schema_versions WHERE store = 't'"); }), 2);
    });
}

TEST(PostgresDatabase, AnUnreachableServerIsAClearErrorAtStart) {
    testing::TestDatabase db(Engine::Postgres, 1);
    std::string url = db.location();
    db.postgres()->stop();
    try {
        // The constructor itself must fail. No query follows, so a database that connected only on
        // first use would reach the failure below.
        PostgresDatabase database(url, 1);
        ADD_FAILURE() << "opened a database on a stopped server";
    } catch (const DatabaseUnavailable& e) {
        EXPECT_NE(std::string(e.what()).find("cannot connect to the database at " + url), std::string::npos) << e.what();
    }
}

TEST(PostgresDatabase, AddressesAreShownWithoutTheirPassword) {
    // The third password contains an @, so the user part ends at the last @ before the path;
    // stopping at the first would leave "ss" visible. In the fourth the password is a query
    // parameter, and the parameters on both sides of it must survive.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"postgresql://pool@db:5432/pool", "postgresql://pool@db:5432/pool"},
        {"postgresql://pool:s3cret@db:5432/pool", "postgresql://pool:***@db:5432/pool"},
        {"postgres://pool:p@ss@db/pool", "postgres://pool:***@db/pool"},
        {"postgresql://db/pool?user=pool&password=s3cret&sslmode=require",
         "postgresql://db/pool?user=pool&password=***&sslmode=require"},
    };
    for (const auto& [given, shown] : cases) EXPECT_EQ(withoutPassword(given), shown);
    EXPECT_TRUE(isPostgresUrl("postgresql://pool@127.0.0.1:5432/pool"));
    EXPECT_TRUE(isPostgresUrl("postgres://pool@127.0.0.1/pool"));
    EXPECT_FALSE(isPostgresUrl("/var/lib/pool-server/pool.sqlite3"));
    // The name starts with "postgresql" but has no "://", so it counts as a file path.
    EXPECT_FALSE(isPostgresUrl("postgresql.sqlite3"));
}

}  // namespace
}  // namespace pool::services::storage
