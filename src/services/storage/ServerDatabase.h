#pragma once
// The database a server's stores live in: an SQLite file for a lone server (the default), or a
// PostgreSQL server that several nodes share, chosen by the --database value.

#include "services/storage/Database.h"
#include "services/storage/PostgresDatabase.h"

#include <memory>
#include <string>
#include <type_traits>

namespace pool::services::storage {

class ServerDatabase {
public:
    /// A postgresql:// address opens that server; anything else is the SQLite file's path.
    /// `connections` bounds the readers of SQLite or the connections to PostgreSQL.
    explicit ServerDatabase(const std::string& location, unsigned connections = 16);

    /// Calls fn with the open database, Database& or PostgresDatabase&, and returns its result.
    template <typename F>
    auto visit(F&& fn) {
        return sqlite_ ? fn(*sqlite_) : fn(*postgres_);
    }

    /// A store written once for both engines (Store<Database>, Store<PostgresDatabase>) on the
    /// open database, behind its interface.
    template <typename Interface, template <typename> class Store>
    std::unique_ptr<Interface> open() {
        return visit([](auto& db) -> std::unique_ptr<Interface> {
            return std::make_unique<Store<std::remove_reference_t<decltype(db)>>>(db);
        });
    }

    /// The SQLite database; null when the server uses PostgreSQL.
    Database* sqlite() { return sqlite_.get(); }
    /// The PostgreSQL database; null when the server uses SQLite.
    PostgresDatabase* postgres() { return postgres_.get(); }

private:
    std::unique_ptr<Database> sqlite_;
    std::unique_ptr<PostgresDatabase> postgres_;
};

}  // namespace pool::services::storage
