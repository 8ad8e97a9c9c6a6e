#pragma once
// The dialogs the stand-in has open: an app request waiting for the player to pick recipients,
// a share waiting to be posted. Each belongs to the user who opened it, is answered once, and
// lapses after a while; a user has a few open at most (the oldest is dropped). Thread-safe.

#include "services/social/SocialGraph.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace pool::services::social {

/// A link waiting to be shared.
struct ShareRequest {
    std::string link;
    std::string title;
    std::string description;
};

/// Open dialogs of one kind.
template <typename Content>
class DialogTable {
public:
    static constexpr std::size_t kMaxPerUser = 8;

    DialogTable(std::int64_t ttlSeconds) : ttl_(ttlSeconds) {}

    /// Opens a dialog and returns its id.
    std::string open(const std::string& userId, Content content, std::int64_t now);
    /// The dialog's content, once: the dialog closes. None for an unknown, lapsed or foreign id.
    std::optional<Content> take(const std::string& dialogId, const std::string& userId, std::int64_t now);

private:
    struct Entry {
        std::string userId;
        Content content;
        std::int64_t expiresAt;
        std::uint64_t order;
    };
    void prune(std::int64_t now);
    void dropOldestOf(const std::string& userId);

    std::int64_t ttl_;
    std::mutex mutex_;
    std::map<std::string, Entry> open_;
    std::uint64_t opened_ = 0;
};

/// Every open dialog of the stand-in.
struct SocialDialogs {
    explicit SocialDialogs(std::int64_t ttlSeconds) : appRequests(ttlSeconds), shares(ttlSeconds) {}
    DialogTable<AppRequest> appRequests;
    DialogTable<ShareRequest> shares;
};

}  // namespace pool::services::social
