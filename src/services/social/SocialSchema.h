#pragma once
// The social-network stand-in's schema on each database, with the same versions: its users and
// tokens, and the graph (friendships, players, app requests, shares).

#include "services/storage/Migration.h"

#include <vector>

namespace pool::services::storage {
class Database;
class PostgresDatabase;
}  // namespace pool::services::storage

namespace pool::services::social {

struct SocialSchema {
    std::vector<storage::Migration> users;  // the "social" steps
    std::vector<storage::Migration> graph;  // the "social_graph" steps
};

const SocialSchema& socialSchema(const storage::Database&);
const SocialSchema& socialSchema(const storage::PostgresDatabase&);

}  // namespace pool::services::social
