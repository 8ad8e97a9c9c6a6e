/*
 * Holds the SQL that builds the back-end's tables on SQLite and PostgreSQL, and hands a caller the
 * set that fits its database. The type of the database picks the overload of backendDialect(),
 * whose result pairs numbered migration steps with two queries that test whether a name or id is
 * in use. Version 2 alters tables that version 1 made, so the steps have to be applied in rising
 * order. The queries compare names in the way the version 2 name index is built, so an index and
 * its queries have to change together.
 */
#include "services/backend/BackendSchema.h"

namespace pool::services::backend {

namespace {

// --- SQLite ---

constexpr std::string_view kSqliteV1 = R"sql(
CREATE TABLE accounts (
    player_id      TEXT PRIMARY KEY,
    created_at     INTEGER NOT NULL,
    display_name   TEXT UNIQUE,
    custom_id_hash TEXT UNIQUE,
    email          TEXT UNIQUE,
    password_hash  TEXT,
    social_id      TEXT UNIQUE
);
CREATE TABLE sessions (
    ticket_hash TEXT PRIMARY KEY,
    player_id   TEXT NOT NULL REFERENCES accounts (player_id),
    expires_at  INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE INDEX sessions_by_player ON sessions (player_id);
CREATE TABLE user_data (
    player_id  TEXT NOT NULL REFERENCES accounts (player_id),
    key        TEXT NOT NULL,
    value      TEXT NOT NULL,
    public     INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (player_id, key)
) WITHOUT ROWID;
CREATE TABLE friends (
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    friend_id TEXT NOT NULL REFERENCES accounts (player_id),
    position  INTEGER NOT NULL,
    added_at  INTEGER NOT NULL,
    PRIMARY KEY (player_id, friend_id)
) WITHOUT ROWID;
CREATE TABLE password_resets (
    token_hash TEXT PRIMARY KEY,
    player_id  TEXT NOT NULL REFERENCES accounts (player_id),
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX password_resets_by_player ON password_resets (player_id);
)sql";

// E-mail addresses are looked up by their normal form (surrounding blanks dropped, lower case):
// the addresses stored before keep their row, and the oldest account of each normal form gets
// it. Display names are compared without regard to case, through an index of their own. Each
// account's real-time tokens carry a generation that a password reset moves on.
constexpr std::string_view kSqliteV2 = R"sql(
ALTER TABLE accounts ADD COLUMN email_key TEXT;
UPDATE accounts SET email_key = lower(trim(email))
WHERE email IS NOT NULL AND NOT EXISTS (
    SELECT 1 FROM accounts AS older
    WHERE older.email IS NOT NULL AND lower(trim(older.email)) = lower(trim(accounts.email))
      AND (older.created_at < accounts.created_at
           OR (older.created_at = accounts.created_at AND older.player_id < accounts.player_id)));
CREATE UNIQUE INDEX accounts_by_email_key ON accounts (email_key);
CREATE INDEX accounts_by_display_name_nocase ON accounts (display_name COLLATE NOCASE);
ALTER TABLE accounts ADD COLUMN realtime_generation INTEGER NOT NULL DEFAULT 0;
)sql";

// --- PostgreSQL: the same tables and steps. Times are 64-bit; names are compared whatever
// their case through an index on their lower-case form. ---

constexpr std::string_view kPostgresV1 = R"sql(
CREATE TABLE accounts (
    player_id      TEXT PRIMARY KEY,
    created_at     BIGINT NOT NULL,
    display_name   TEXT UNIQUE,
    custom_id_hash TEXT UNIQUE,
    email          TEXT UNIQUE,
    password_hash  TEXT,
    social_id      TEXT UNIQUE
);
CREATE TABLE sessions (
    ticket_hash TEXT PRIMARY KEY,
    player_id   TEXT NOT NULL REFERENCES accounts (player_id),
    expires_at  BIGINT NOT NULL
);
CREATE INDEX sessions_by_expiry ON sessions (expires_at);
CREATE INDEX sessions_by_player ON sessions (player_id);
CREATE TABLE user_data (
    player_id  TEXT NOT NULL REFERENCES accounts (player_id),
    key        TEXT NOT NULL,
    value      TEXT NOT NULL,
    public     INTEGER NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (player_id, key)
);
CREATE TABLE friends (
    player_id TEXT NOT NULL REFERENCES accounts (player_id),
    friend_id TEXT NOT NULL REFERENCES accounts (player_id),
    position  BIGINT NOT NULL,
    added_at  BIGINT NOT NULL,
    PRIMARY KEY (player_id, friend_id)
);
CREATE TABLE password_resets (
    token_hash TEXT PRIMARY KEY,
    player_id  TEXT NOT NULL REFERENCES accounts (player_id),
    expires_at BIGINT NOT NULL
);
CREATE INDEX password_resets_by_player ON password_resets (player_id);
)sql";

// Only one row per normal form gets email_key, because the unique index made next would fail on
// duplicates; the other rows keep NULL, which a unique index accepts many times. Of two accounts
// whose addresses differ only in case, created at 100 and 200, the first gets the key; at equal
// times the smaller player_id does. The generation column is NOT NULL, so rows that exist already
// need its default of 0.
constexpr std::string_view kPostgresV2 = R"sql(
ALTER TABLE accounts ADD COLUMN email_key TEXT;
UPDATE accounts SET email_key = lower(trim(email))
WHERE email IS NOT NULL AND NOT EXISTS (
    SELECT 1 FROM accounts AS older
    WHERE older.email IS NOT NULL AND lower(trim(older.email)) = lower(trim(accounts.email))
      AND (older.created_at < accounts.created_at
           OR (older.created_at = accounts.created_at AND older.player_id < accounts.player_id)));
CREATE UNIQUE INDEX accounts_by_email_key ON accounts (email_key);
CREATE INDEX accounts_by_display_name_nocase ON accounts (lower(display_name));
ALTER TABLE accounts ADD COLUMN realtime_generation BIGINT NOT NULL DEFAULT 0;
)sql";

}  // namespace

// The argument only selects the overload and is not read. SQLite's NOCASE and built-in upper()
// fold ASCII letters only, so names that differ in the case of an accented letter count as
// different here.
const BackendDialect& backendDialect(const storage::Database&) {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // returned reference.
    static const BackendDialect dialect{
        {{1, kSqliteV1}, {2, kSqliteV2}},
        "SELECT 1 FROM accounts WHERE player_id = ?1 OR display_name = ?1 COLLATE NOCASE",
        "SELECT 1 FROM accounts WHERE player_id <> ?1 AND (display_name = ?2 COLLATE NOCASE OR player_id = upper(?2))",
    };
    return dialect;
}

// The name goes through lower() on both sides, the same expression the version 2 index is built
// on; a bare display_name in the query could not use that index. nameTaken also compares the name
// in upper case with the player ids: "ab12" finds a row when another account has the id AB12,
// while the account ?1 itself is left out.
const BackendDialect& backendDialect(const storage::PostgresDatabase&) {
    static const BackendDialect dialect{
        {{1, kPostgresV1}, {2, kPostgresV2}},
        "SELECT 1 FROM accounts WHERE player_id = ?1 OR lower(display_name) = lower(?1)",
        "SELECT 1 FROM accounts WHERE player_id <> ?1 AND (lower(display_name) = lower(?2) OR player_id = upper(?2))",
    };
    return dialect;
}

}  // namespace pool::services::backend
