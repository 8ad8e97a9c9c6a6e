#pragma once
// The back-end's schema on each database, with the same versions, and the statements that
// SQLite and PostgreSQL spell differently (comparing names whatever their case).

#include "services/storage/Migration.h"

#include <string_view>
#include <vector>

namespace pool::services::storage {
class Database;
class PostgresDatabase;
}  // namespace pool::services::storage

namespace pool::services::backend {

struct BackendDialect {
    std::vector<storage::Migration> migrations;
    /// One row when ?1 is a player id, or a display name whatever its case.
    std::string_view idTaken;
    /// One row when another account than ?1 has ?2 as display name (any case) or as its id.
    std::string_view nameTaken;
};

const BackendDialect& backendDialect(const storage::Database&);
const BackendDialect& backendDialect(const storage::PostgresDatabase&);

}  // namespace pool::services::backend
