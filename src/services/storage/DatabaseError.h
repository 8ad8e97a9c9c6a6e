#pragma once
// The failures of every database behind the stores, whichever engine runs it.

#include <stdexcept>

namespace pool::services::storage {

/// Any failure of the database; the message names the statement's problem, never its values.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A UNIQUE, PRIMARY KEY or CHECK constraint refused a write.
class ConstraintError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

/// The database server cannot be reached (down, restarting, or the connection broke); the
/// request may succeed when asked again.
class DatabaseUnavailable : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

}  // namespace pool::services::storage
