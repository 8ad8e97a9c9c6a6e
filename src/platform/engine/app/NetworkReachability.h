#pragma once
// Whether the desktop has a network beyond itself: an interface other than loopback that is up,
// running and has an address. It cannot tell whether the internet lies behind it.

#include <string>
#include <vector>

namespace pool::engine {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

/// One network interface as the desktop reports it.
struct NetworkInterface {
    std::string name;
    bool up = false, running = false, loopback = false;
    bool hasInternetAddress = false;  // IPv4 or IPv6
};

/// What the interfaces say about reachability.
NetworkReachability reachabilityOf(const std::vector<NetworkInterface>& interfaces);
/// The desktop's interfaces now (empty, with a log line, when it cannot tell).
std::vector<NetworkInterface> networkInterfaces();
/// reachabilityOf(networkInterfaces()).
NetworkReachability networkReachability();

}  // namespace pool::engine
