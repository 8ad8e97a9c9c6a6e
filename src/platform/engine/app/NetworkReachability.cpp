/*
 * Reads the system's list of interface addresses, folds it into one record per interface name and
 * reduces the records to a single answer. The decision is a function of its own, so it can be run
 * on a hand-made list.
 */
#include "NetworkReachability.h"

#include "platform/engine/core/Log.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pool::engine {

NetworkReachability reachabilityOf(const std::vector<NetworkInterface>& interfaces) {
    // One interface must meet all four conditions by itself: a loopback with an address next to a
    // running card without one is not enough.
    bool any = std::any_of(interfaces.begin(), interfaces.end(), [](const NetworkInterface& i) {
        return i.up && i.running && !i.loopback && i.hasInternetAddress;
    });
    return any ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

std::vector<NetworkInterface> networkInterfaces() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        log::warn("app: cannot list the network interfaces: {}", std::strerror(errno));
        return {};
    }
    std::vector<NetworkInterface> out;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // One entry per address; merge them by interface name.
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const NetworkInterface& i) { return i.name == a->ifa_name; });
        if (it == out.end()) {
            out.push_back({a->ifa_name});
            // push_back may have moved the elements, so the iterator is taken afresh.
            it = out.end() - 1;
        }
        it->up = (a->ifa_flags & IFF_UP) != 0;
        it->running = (a->ifa_flags & IFF_RUNNING) != 0;
        it->loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        // getifaddrs may give an entry with a null address, so it is tested before the family is
        // read.
        int family = a->ifa_addr ? a->ifa_addr->sa_family : AF_UNSPEC;
        // Set but not cleared, so an entry of another family later in the list cannot undo it.
        if (family == AF_INET || family == AF_INET6) it->hasInternetAddress = true;
    }
    freeifaddrs(list);
    return out;
}

NetworkReachability networkReachability() {
    return reachabilityOf(networkInterfaces());
}

}  // namespace pool::engine
