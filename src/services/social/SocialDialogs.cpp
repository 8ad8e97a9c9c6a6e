/*
 * Keeps opened dialogs in memory until they are taken once or expire. open() and take() each lock
 * the mutex and prune first, so neither sees an expired entry; the two private helpers do not lock
 * and rely on their caller holding it.
 */
#include "services/social/SocialDialogs.h"

#include "services/auth/SecretTokens.h"

namespace pool::services::social {

template <typename Content>
std::string DialogTable<Content>::open(const std::string& userId, Content content, std::int64_t now) {
    std::lock_guard lock(mutex_);
    prune(now);
    dropOldestOf(userId);
    std::string id = randomToken(16);
    // Ids are random and say nothing about age, so a rising counter records the order of opening.
    open_.emplace(id, Entry{userId, std::move(content), now + ttl_, ++opened_});
    return id;
}

template <typename Content>
std::optional<Content> DialogTable<Content>::take(const std::string& dialogId, const std::string& userId,
                                                  std::int64_t now) {
    std::lock_guard lock(mutex_);
    prune(now);
    auto found = open_.find(dialogId);
    // Another user's dialog looks like an unknown one and stays open for its owner.
    if (found == open_.end() || found->second.userId != userId) return std::nullopt;
    Content content = std::move(found->second.content);
    open_.erase(found);
    return content;
}

template <typename Content>
void DialogTable<Content>::prune(std::int64_t now) {
    std::erase_if(open_, [now](const auto& item) { return item.second.expiresAt <= now; });
}

template <typename Content>
void DialogTable<Content>::dropOldestOf(const std::string& userId) {
    std::size_t count = 0;
    auto oldest = open_.end();
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->second.userId != userId) continue;
        ++count;
        if (oldest == open_.end() || it->second.order < oldest->second.order) oldest = it;
    }
    // Runs before the insertion, so a user at the limit drops to one below it and ends at the
    // limit again.
    if (count >= kMaxPerUser) open_.erase(oldest);
}

// The member bodies are visible only here, so another content type needs its own line to link.
template class DialogTable<AppRequest>;
template class DialogTable<ShareRequest>;

}  // namespace pool::services::social
