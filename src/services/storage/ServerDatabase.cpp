/*
 * Fills exactly one of the two engine pointers from the location's form, and visit() dispatches on
 * which is set.
 */
#include "services/storage/ServerDatabase.h"

namespace pool::services::storage {

ServerDatabase::ServerDatabase(const std::string& location, unsigned connections) {
    if (isPostgresUrl(location)) postgres_ = std::make_unique<PostgresDatabase>(location, connections);
    else sqlite_ = std::make_unique<Database>(location, connections);
}

}  // namespace pool::services::storage
