#pragma once
// A database for the store tests, on either engine the server can use: an SQLite file in a
// temporary folder, or a fresh database on a PostgreSQL server of the test's own. The same
// cases run on both (INSTANTIATE_TEST_SUITE_P with kBothEngines).

#include "services/storage/ServerDatabase.h"
#include "support/TestPoolServer.h"
#include "support/TestPostgres.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pool::testing {

enum class Engine { Sqlite, Postgres };

inline const auto kBothEngines = ::testing::Values(Engine::Sqlite, Engine::Postgres);

/// Names the cases of a suite by engine: Store/StoreTest.SessionsExpire/Postgres.
inline std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

class TestDatabase {
public:
    explicit TestDatabase(Engine engine, unsigned connections = 4) : connections_(connections) {
        if (engine == Engine::Postgres) {
            postgres_ = std::make_unique<TestPostgres>();
            location_ = postgres_->createDatabase();
        } else {
            location_ = (folder_.path() / "store.sqlite3").string();
        }
    }

    /// The database, opened on first use.
    services::storage::ServerDatabase& database() {
        if (!database_) database_ = std::make_unique<services::storage::ServerDatabase>(location_, connections_);
        return *database_;
    }
    /// Another handle on the same data, as a second server node (or a restarted one) opens it.
    std::unique_ptr<services::storage::ServerDatabase> openAgain() const {
        return std::make_unique<services::storage::ServerDatabase>(location_, connections_);
    }
    /// The file's path or the server's address, as --database takes it.
    const std::string& location() const { return location_; }
    /// The PostgreSQL server; null on SQLite.
    TestPostgres* postgres() { return postgres_.get(); }

private:
    TempFolder folder_{"pool-store-test"};
    std::unique_ptr<TestPostgres> postgres_;
    std::string location_;
    unsigned connections_;
    std::unique_ptr<services::storage::ServerDatabase> database_;
};

}  // namespace pool::testing
