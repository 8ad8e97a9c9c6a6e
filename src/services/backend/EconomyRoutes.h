#pragma once
// The economy's HTTP routes: the player's operations (session ticket) and the services'
// (the deployment's service key), JSON in, the operations of Economy, JSON out.

#include <string>

namespace pool::services::http {
class Router;
}

namespace pool::services::backend {

class Accounts;
class Economy;

/// Registers the /client economy routes and the /service routes checked against `serviceKey`.
void addEconomyRoutes(http::Router& router, Accounts& accounts, Economy& economy, std::string serviceKey);

}  // namespace pool::services::backend
