#pragma once
// The back-end's HTTP routes: JSON in, the operations of Accounts and PlayerRecords, JSON out.

#include "services/http/Router.h"


namespace pool::services::backend {

class Accounts;
class PlayerRecords;

/// Registers every /client route. `reads` says whether the routes that only read the database
/// answer at once (an embedded database) or may wait (a database server across the network).
void addClientRoutes(http::Router& router, Accounts& accounts, PlayerRecords& records, http::HandlerSpeed reads);

/// Registers the password-reset page that the recovery e-mail links to.
void addResetPasswordPage(http::Router& router, Accounts& accounts);

}  // namespace pool::services::backend
