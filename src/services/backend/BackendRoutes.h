#pragma once
// The back-end's HTTP routes: JSON in, the operations of Accounts and PlayerRecords, JSON out.

namespace httplib {
class Server;
}

namespace pool::services::backend {

class Accounts;
class PlayerRecords;

/// Registers every /client route.
void addClientRoutes(httplib::Server& server, Accounts& accounts, PlayerRecords& records);

/// Registers the password-reset page that the recovery e-mail links to.
void addResetPasswordPage(httplib::Server& server, Accounts& accounts);

}  // namespace pool::services::backend
