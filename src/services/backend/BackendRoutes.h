#pragma once
// The back-end's HTTP routes: JSON in, the operations of Accounts and PlayerRecords, JSON out.

namespace pool::services::http {
class Router;
}

namespace pool::services::backend {

class Accounts;
class PlayerRecords;

/// Registers every /client route.
void addClientRoutes(http::Router& router, Accounts& accounts, PlayerRecords& records);

/// Registers the password-reset page that the recovery e-mail links to.
void addResetPasswordPage(http::Router& router, Accounts& accounts);

}  // namespace pool::services::backend
