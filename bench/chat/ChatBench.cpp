// Chat service figures on loopback, each beside its reference:
//  1. the service's memory per connected player: the resident size of a service in a process of
//     its own, before and with N players connected as the game connects them (subscribed to the
//     invitations channel, online, following 20 friends), divided by N;
//  2. presence fan-out: from a status change to the last of 200 followers holding the update,
//     against the same with one follower;
//  3. private messages per second between many client pairs, against a bare ENet relay that moves
//     the same packets (one in, two out) without decoding, checking or routing them.
// Run on purpose: chat_bench [pairs] [messagesPerPair] [players]

#include "platform/chat/ChatClient.h"
#include "platform/engine/core/Log.h"
#include "services/auth/RealtimeToken.h"
#include "services/chat/ChatService.h"

#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace pool;
using Clock = std::chrono::steady_clock;

// benchConfig gives the service this secret and app id, and Crowd::add issues its tokens with the
// same pair, so both sides must keep reading them from here.
constexpr const char* kSecret = "bench-secret";
constexpr const char* kAppId = "pool-bench";
constexpr int kWindow = 16;  // messages a sender keeps in flight
constexpr auto kDeadline = std::chrono::seconds(120);

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A client that counts what it receives.
struct Counter : platform::chat::ChatListener {
    bool connected = false;
    long messages = 0;
    long statuses = 0;
    int lastStatus = -1;
    bool leaving = false;  // the bench disconnects it on purpose
    void onConnected() override { connected = true; }
    void onDisconnected(const platform::chat::ChatDisconnect& why) override {
        if (leaving) return;
        std::fprintf(stderr, "bench: a client was disconnected: %s\n", why.message.c_str());
        std::exit(1);
    }
    void onSubscribed(const std::vector<std::string>&, const std::vector<bool>&) override {}
    void onStatusUpdate(const std::string&, int status, bool, const std::string&) override {
        ++statuses;
        lastStatus = status;
    }
    void onPrivateMessage(const std::string&, const std::string&, const std::string&) override { ++messages; }
};

// client is built with a reference to listener and is declared after it, so it is destroyed first.
// The listener must not move in memory. The deque in Crowd ensures that, since adding at the end
// leaves references to its elements valid; fanOutMilliseconds relies on this for star.
struct BenchUser {
    std::string id;
    Counter listener;
    std::unique_ptr<platform::chat::ChatClient> client;
};

class Crowd {
  public:
    explicit Crowd(std::uint16_t port) : port_(port) {}

    BenchUser& add(const std::string& id) {
        BenchUser& user = users_.emplace_back();
        user.id = id;
        user.client = std::make_unique<platform::chat::ChatClient>(
            user.listener, platform::chat::ChatClientSettings{"127.0.0.1", port_});
        auto token = *services::RealtimeToken(kSecret).issue(id, kAppId, 0, std::time(nullptr) + 3600);
        user.client->connect(kAppId, "1.0", {id, {{"username", id}, {"Token", token}}});
        return user;
    }

    void pump() {
        for (BenchUser& user : users_) user.client->service();
    }

    // Polls without sleeping, on the calling thread: each turn tests done and then services the
    // whole crowd once. A time measured through it therefore includes the passes over the clients
    // and is no finer than one pass. Missing the deadline ends the process, so when this returns,
    // done has held.
    template <typename Done>
    void pumpUntil(Done done) {
        auto until = Clock::now() + kDeadline;
        while (!done()) {
            if (Clock::now() > until) {
                std::fprintf(stderr, "bench: gave up waiting\n");
                std::exit(1);
            }
            pump();
        }
    }

    void connectAll() {
        pumpUntil([this] {
            return std::all_of(users_.begin(), users_.end(),
                               [](const BenchUser& u) { return u.listener.connected; });
        });
    }

    std::deque<BenchUser>& users() { return users_; }

  private:
    std::uint16_t port_;
    std::deque<BenchUser> users_;
};

services::chat::ChatServiceConfig benchConfig() {
    services::chat::ChatServiceConfig config;
    config.secret = kSecret;
    config.appId = kAppId;
    config.limits.framesPerSecond = 1e9;
    config.limits.frameBurst = 1e9;
    // Every player of the benchmark comes from loopback.
    config.limits.maxConnectionsPerAddress = config.limits.maxConnections;
    config.limits.maxUnauthenticatedPerAddress = config.limits.maxConnections;
    return config;
}

// 3. Private messages: sender 2i writes to receiver 2i+1, keeping kWindow in flight.
double chatMessagesPerSecond(int pairs, long perPair) {
    // The clock starts once the clients are connected and stops when each receiver has counted
    // perPair messages. 50 pairs with 2000 messages make 100000. Only the receivers' counters are
    // read, so echoes to the senders don't enter the figure.
    services::chat::ChatService service(benchConfig());
    service.start();
    Crowd crowd(service.port());
    for (int i = 0; i < 2 * pairs; ++i) crowd.add("U" + std::to_string(i));
    crowd.connectAll();
    auto& users = crowd.users();
    std::vector<long> sent(pairs, 0);
    auto start = Clock::now();
    crowd.pumpUntil([&] {
        bool done = true;
        for (int p = 0; p < pairs; ++p) {
            BenchUser& sender = users[2 * p];
            BenchUser& receiver = users[2 * p + 1];
            // Sent minus received is what is still on its way. With 16 sent and none received the
            // sender waits; once 5 have arrived it sends 5 more, up to 21. This keeps messages
            // flowing without letting the queues grow with perPair.
            while (sent[p] < perPair && sent[p] - receiver.listener.messages < kWindow) {
                sender.client->sendPrivateMessage(receiver.id,
                                                  "INVITE_SEND;" + receiver.id + sender.id + ";Ann;100;1");
                ++sent[p];
            }
            done = done && receiver.listener.messages == perPair;
        }
        return done;
    });
    double elapsed = secondsSince(start);
    service.stop();
    return pairs * perPair / elapsed;
}

// The reference: a bare ENet relay. Client i connects with data i; each packet goes on to client
// i^1 and back to its sender, as the chat service does with a message and its echo.
class BareRelay {
  public:
    BareRelay() {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        // address.port is 0, so the system picks a free port, and it is read back from the host
        // below. Room for 1024 peers is enough for 512 pairs.
        host_ = enet_host_create(&address, 1024, 1, 0, 0);
        port_ = host_->address.port;
        thread_ = std::thread([this] { run(); });
    }
    ~BareRelay() {
        // The thread uses host_, so it must end before the host is destroyed. Without traffic it
        // sees stop_ after about 5 ms, the longest wait in enet_host_service.
        stop_ = true;
        thread_.join();
        enet_host_destroy(host_);
    }
    std::uint16_t port() const { return port_; }

  private:
    void run() {
        ENetEvent event;
        while (!stop_) {
            // enet_host_service does the socket work and returns one event, though several may be
            // queued; enet_host_check_events hands out the rest without touching the socket. The
            // flush then sends the forwarded packets at once instead of at the next service call.
            if (enet_host_service(host_, &event, 5) <= 0) continue;
            do handle(event);
            while (enet_host_check_events(host_, &event) > 0);
            enet_host_flush(host_);
        }
    }
    void handle(const ENetEvent& event) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            // event.data is the number that the client passed to enet_host_connect. Connections
            // can complete in any order, so the table grows to fit: client 5 arriving first makes
            // six entries, five of them null. The number also goes into peer->data, which tells
            // the receive branch whose packet it has.
            if (peers_.size() <= event.data) peers_.resize(event.data + 1, nullptr);
            peers_[event.data] = event.peer;
            event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(event.data));
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            auto index = reinterpret_cast<std::uintptr_t>(event.peer->data);
            // Flipping the lowest bit finds the other half of a pair: 6 gives 7 and 7 gives 6. A
            // partner that hasn't connected yet is null or beyond the table, and is skipped.
            ENetPeer* partner = (index ^ 1) < peers_.size() ? peers_[index ^ 1] : nullptr;
            if (partner) enet_peer_send(partner, 0, event.packet);
            enet_peer_send(event.peer, 0, event.packet);
            // Both sends share the one packet. ENet counts a reference for each send that it
            // accepts and frees the packet after the last. If neither was accepted, the count is
            // still 0 and the relay has to free it here.
            if (event.packet->referenceCount == 0) enet_packet_destroy(event.packet);
        }
    }
    ENetHost* host_;
    std::uint16_t port_;
    std::vector<ENetPeer*> peers_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct BareClient {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool connected = false;
    long received = 0;
    void service() {
        ENetEvent event;
        int result = enet_host_service(host, &event, 0);
        while (result > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                ++received;
                enet_packet_destroy(event.packet);
            }
            result = enet_host_check_events(host, &event);
        }
        enet_host_flush(host);
    }
};

double bareMessagesPerSecond(int pairs, long perPair) {
    BareRelay relay;
    std::vector<BareClient> clients(2 * pairs);
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = relay.port();
    for (std::size_t i = 0; i < clients.size(); ++i) {
        clients[i].host = enet_host_create(nullptr, 1, 1, 0, 0);
        clients[i].peer = enet_host_connect(clients[i].host, &address, 1, static_cast<enet_uint32>(i));
    }
    auto pumpAll = [&] {
        for (BareClient& c : clients) c.service();
    };
    while (!std::all_of(clients.begin(), clients.end(), [](const BareClient& c) { return c.connected; }))
        pumpAll();
    // The same bytes the chat sends: opcode, receiver, text.
    std::string payload = std::string(1, '\x07') + "U1" + "INVITE_SEND;U1U0;Ann;100;1";
    std::vector<long> sent(pairs, 0);
    auto start = Clock::now();
    // Uses the same window and end condition as chatMessagesPerSecond, so that the two rates can
    // be compared. pumpAll is the loop's step, so it runs after each round of sending.
    for (bool done = false; !done; pumpAll()) {
        if (Clock::now() - start > kDeadline) {
            std::fprintf(stderr, "bench: the bare relay lost messages (a client timed out?)\n");
            std::exit(1);
        }
        done = true;
        for (int p = 0; p < pairs; ++p) {
            BareClient& sender = clients[2 * p];
            BareClient& receiver = clients[2 * p + 1];
            while (sent[p] < perPair && sent[p] - receiver.received < kWindow) {
                enet_peer_send(sender.peer, 0,
                               enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
                ++sent[p];
            }
            done = done && receiver.received == perPair;
        }
    }
    double elapsed = secondsSince(start);
    for (BareClient& c : clients) enet_host_destroy(c.host);
    return pairs * perPair / elapsed;
}

struct Spread {
    double median, p90, p99, max;
};

Spread spreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    // Rounds the rank down: with 401 samples the median is index 200, p90 is index 360 and p99 is
    // index 396. samples must not be empty, since size() - 1 would wrap around.
    auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    return {at(0.5), at(0.9), at(0.99), samples.back()};
}

// 2. Presence fan-out: one user, `followers` friends following it.
Spread fanOutMilliseconds(int followers, int rounds) {
    services::chat::ChatService service(benchConfig());
    service.start();
    Crowd crowd(service.port());
    BenchUser& star = crowd.add("STAR");
    for (int i = 0; i < followers; ++i) crowd.add("F" + std::to_string(i));
    crowd.connectAll();
    auto& users = crowd.users();
    for (std::size_t i = 1; i < users.size(); ++i) users[i].client->addFriends({"STAR"});
    auto everyoneSees = [&](int status) {
        return std::all_of(users.begin() + 1, users.end(),
                           [status](const BenchUser& u) { return u.listener.lastStatus == status; });
    };
    crowd.pumpUntil([&] { return everyoneSees(2); });

    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        // The status alternates 3, 2, 3, so each round differs from the one before, and a
        // follower's lastStatus can match only after the new update has arrived. The wait for 2
        // before the loop makes this hold for round 0 as well.
        int status = round % 2 == 0 ? 3 : 2;
        auto start = Clock::now();
        star.client->setOnlineStatus(status);
        crowd.pumpUntil([&] { return everyoneSees(status); });
        samples.push_back(secondsSince(start) * 1000.0);
    }
    service.stop();
    return spreadOf(samples);
}

// 1. Memory: the service runs in a child process (forked while this process has no other thread),
// so that its resident size holds nothing of the clients.
constexpr int kFriendsPerPlayer = 20;

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
    return -1;
}

struct ServiceProcess {
    pid_t pid = -1;
    std::uint16_t port = 0;
    int stopWriter = -1;  // closing it ends the service
};

ServiceProcess startServiceProcess(std::size_t players) {
    int portPipe[2], stopPipe[2];
    if (pipe(portPipe) != 0 || pipe(stopPipe) != 0) std::exit(1);
    ServiceProcess child;
    child.pid = fork();
    if (child.pid == 0) {
        close(portPipe[0]);
        // The child must close its copy of the write end. Otherwise its own read on stopPipe would
        // never see the end of file that the parent's close of stopWriter produces.
        close(stopPipe[1]);
        auto config = benchConfig();
        config.limits.maxConnections = std::max(config.limits.maxConnections, players + 16);
        config.limits.maxConnectionsPerAddress = config.limits.maxUnauthenticatedPerAddress = config.limits.maxConnections;
        services::chat::ChatService service(config);
        service.start();
        std::uint16_t port = service.port();
        if (write(portPipe[1], &port, sizeof port) != sizeof port) _exit(1);
        char ignored;
        while (read(stopPipe[0], &ignored, 1) > 0) {
        }
        service.stop();
        // _exit ends the child without running exit handlers or flushing stream buffers that it
        // copied from the parent.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read below return 0
    // instead of blocking, and the check reports it.
    close(portPipe[1]);
    close(stopPipe[0]);
    if (read(portPipe[0], &child.port, sizeof child.port) != sizeof child.port) {
        std::fprintf(stderr, "bench: the chat service did not start\n");
        std::exit(1);
    }
    close(portPipe[0]);
    child.stopWriter = stopPipe[1];
    return child;
}

/// Connects players [from, to) as the game does: channel, online status, a friends list.
void connectPlayers(Crowd& crowd, int from, int to, int total) {
    // Players are reached by index, so the crowd must hold exactly from users on entry. Friends
    // wrap round: of 1000 players, P995 follows P996 to P999 and P0 to P15. In the first half some
    // friends haven't connected yet (P499 follows P500 to P519), and the wait below needs status
    // reports for those too.
    for (int i = from; i < to; ++i) crowd.add("P" + std::to_string(i));
    crowd.connectAll();
    auto& users = crowd.users();
    for (int i = from; i < to; ++i) {
        BenchUser& user = users[i];
        user.client->subscribe({"invitationsChannel"});
        user.client->setOnlineStatus(2);
        std::vector<std::string> friends;
        for (int k = 1; k <= kFriendsPerPlayer; ++k) friends.push_back("P" + std::to_string((i + k) % total));
        user.client->addFriends(friends);
    }
    // Every friend's status has been reported: the service holds the whole list.
    crowd.pumpUntil([&] {
        return std::all_of(users.begin() + from, users.begin() + to,
                           [](const BenchUser& u) { return u.listener.statuses >= kFriendsPerPlayer; });
    });
    auto settle = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < settle) crowd.pump();
}

void reportMemoryPerPlayer(int players) {
    ServiceProcess service = startServiceProcess(players);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long idle = residentKilobytes(service.pid);
    Crowd crowd(service.port);
    // The reading at the half allows a second estimate that leaves out whatever one-time growth
    // came with the first clients. An odd number splits unevenly, 1001 into 500 and 501, which is
    // why the second divisor is players - players / 2.
    connectPlayers(crowd, 0, players / 2, players);
    const long half = residentKilobytes(service.pid);
    connectPlayers(crowd, players / 2, players, players);
    const long full = residentKilobytes(service.pid);
    for (BenchUser& user : crowd.users()) {
        // leaving has to be set before disconnect(), or onDisconnected would take the planned
        // goodbye for a lost connection and end the process. The 50 passes give the disconnects a
        // chance to go out before the pipe is closed and the service stops.
        user.listener.leaving = true;
        user.client->disconnect();
    }
    for (int i = 0; i < 50; ++i) crowd.pump();
    close(service.stopWriter);
    waitpid(service.pid, nullptr, 0);

    std::printf("chat service memory, %d players (subscribed, online, %d friends each), service in its own process:\n",
                players, kFriendsPerPlayer);
    std::printf("  resident idle     %10.1f MiB\n", idle / 1024.0);
    std::printf("  resident with all %10.1f MiB\n", full / 1024.0);
    std::printf("  per player        %10.2f KiB (all players); %.2f KiB (the second half alone)\n",
                static_cast<double>(full - idle) / players, static_cast<double>(full - half) / (players - players / 2));
}

}  // namespace

int main(int argc, char** argv) {
    int pairs = argc > 1 ? std::atoi(argv[1]) : 50;
    long perPair = argc > 2 ? std::atol(argv[2]) : 2000;
    int players = argc > 3 ? std::atoi(argv[3]) : 1000;
    // Text that isn't a number becomes 0 and is caught here. The lower bound on players puts at
    // least 20 in each half of the memory run, and it keeps a player's 20 friends distinct and
    // other than itself.
    if (pairs < 1 || perPair < 1 || players < 2 * kFriendsPerPlayer) {
        std::fprintf(stderr, "usage: chat_bench [pairs >= 1] [messagesPerPair >= 1] [players >= %d]\n",
                     2 * kFriendsPerPlayer);
        return 2;
    }
    log::setLevel("warn");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure shows as it is measured
    enet_initialize();
    // First, in a process of its own: it forks the service, which wants a process without threads,
    // and its crowd of clients leaves nothing behind for the other figures.
    if (pid_t measurer = fork(); measurer == 0) {
        reportMemoryPerPlayer(players);
        // _exit doesn't flush the standard streams, so the report is flushed by hand.
        std::fflush(stdout);
        _exit(0);
    } else {
        waitpid(measurer, nullptr, 0);
    }

    constexpr int kRounds = 401;
    Spread many = fanOutMilliseconds(200, kRounds);
    Spread one = fanOutMilliseconds(1, kRounds);
    std::printf("presence fan-out, status change to the last follower's update, %d rounds:\n", kRounds);
    std::printf("  200 followers     median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms\n", many.median,
                many.p90, many.p99, many.max);
    std::printf("  1 follower        median %.3f ms, p90 %.3f ms, p99 %.3f ms, max %.3f ms (reference)\n",
                one.median, one.p90, one.p99, one.max);

    std::printf("private messages, %d pairs x %ld messages, window %d, loopback:\n", pairs, perPair, kWindow);
    double chat = chatMessagesPerSecond(pairs, perPair);
    std::printf("  chat service      %10.0f messages/s delivered (each also echoed)\n", chat);
    double bare = bareMessagesPerSecond(pairs, perPair);
    std::printf("  bare ENet relay   %10.0f messages/s (reference: same packets, no decoding)\n", bare);
    std::printf("  chat / reference  %10.2f\n", chat / bare);
    enet_deinitialize();
    return 0;
}
