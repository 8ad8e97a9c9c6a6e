/*
 * Guards the network client so that one invitation or share runs at a time and the game learns
 * when a screen covers it. A request first passes the sign-in and busy checks, then claims
 * dialogPending_ and asks the client to open the dialog. On success the overlay is shown, and its
 * answer frees the claim, uncovers the game and goes back through the client, which gets the
 * caller's callback. On failure the claim is freed and the caller receives the error text.
 */
#include "platform/social/SocialPlatform.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Log.h"
#include "platform/social/SocialDialogOverlay.h"

namespace pool::platform::social {

SocialPlatform::SocialPlatform(engine::Engine& engine, SocialClientConfig config)
    : engine_(engine), client_(std::move(config), engine.mainThread()) {}

SocialPlatform::~SocialPlatform() = default;

// The callback is posted rather than called, so init returns before onInitialised runs, while
// isInitialized() is true at once. Either callback may be empty.
void SocialPlatform::init(std::function<void()> onInitialised, std::function<void(bool)> onShownHidden) {
    onShownHidden_ = std::move(onShownHidden);
    initialized_ = true;
    engine_.mainThread().post([onInitialised = std::move(onInitialised)] {
        if (onInitialised) onInitialised();
    });
}

void SocialPlatform::setAccessToken(std::string token, std::string userId) {
    client_.setAccessToken(std::move(token));
    userId_ = std::move(userId);
}

void SocialPlatform::graphRequest(const std::string& query, std::function<void(const GraphResult&)> onAnswer) {
    client_.graphRequest(query, std::move(onAnswer));
}

// The game's callback takes "shown", the opposite of "covering", hence the negation: covered(true)
// reports false.
void SocialPlatform::covered(bool covering) {
    if (onShownHidden_) onShownHidden_(!covering);
}

// True means the request was refused and fail has already run, synchronously, so the caller must
// return without answering again. The sign-in check comes first, so a signed-out caller gets
// NotSignedIn even while a dialog is pending.
bool SocialPlatform::refuseWhileBusy(const std::function<void(const std::string&)>& fail) {
    if (client_.accessToken().empty()) {
        fail("NotSignedIn: sign in to the social network first");
        return true;
    }
    if (dialogPending_) {
        fail("DialogOpen: another dialog of the social network is open");
        return true;
    }
    return false;
}

void SocialPlatform::appRequest(const AppRequestParams& params, std::function<void(const AppRequestResult&)> onAnswer) {
    auto fail = [onAnswer](const std::string& error) {
        AppRequestResult result;
        result.error = error;
        if (onAnswer) onAnswer(result);
    };
    if (refuseWhileBusy(fail)) return;
    // Claimed before the client is asked, so a second request made before the overlay appears is
    // refused too. Both the overlay's answer and the error path must release it, or every later
    // dialog would be refused.
    dialogPending_ = true;
    client_.openAppRequestDialog(
        params,
        [this, onAnswer](const AppRequestDialog& dialog) {
            covered(true);
            SocialDialogOverlay::showPicker(
                engine_, dialog,
                [this, onAnswer, id = dialog.dialogId](bool cancelled, const std::vector<std::string>& picked) {
                    // Released before the game is told it is visible again, so a new dialog
                    // requested from that callback is not refused as busy.
                    dialogPending_ = false;
                    covered(false);
                    client_.answerAppRequestDialog(id, picked, cancelled, onAnswer);
                });
        },
        [this, fail](const SocialError& error) {
            dialogPending_ = false;
            log::info("social: the invitation could not open: {}", error.text());
            fail(error.text());
        });
}

void SocialPlatform::shareLink(const ShareParams& params, std::function<void(const ShareResult&)> onAnswer) {
    auto fail = [onAnswer](const std::string& error) {
        ShareResult result;
        result.error = error;
        if (onAnswer) onAnswer(result);
    };
    if (refuseWhileBusy(fail)) return;
    dialogPending_ = true;
    client_.openShareDialog(
        params,
        [this, onAnswer](const ShareDialog& dialog) {
            covered(true);
            SocialDialogOverlay::showShare(engine_, dialog, [this, onAnswer, id = dialog.dialogId](bool cancelled) {
                dialogPending_ = false;
                covered(false);
                client_.answerShareDialog(id, cancelled, onAnswer);
            });
        },
        [this, fail](const SocialError& error) {
            dialogPending_ = false;
            log::info("social: the share could not open: {}", error.text());
            fail(error.text());
        });
}

// Looks the overlay up by object name instead of keeping a pointer, because the overlay removes
// itself after answering. An object already marked destroyed counts as closed, and the result can
// be null while dialogPending_ is still set.
SocialDialogOverlay* SocialPlatform::openDialog() const {
    auto* object = engine_.scenes().persistentScene().find(SocialDialogOverlay::kObjectName);
    if (!object || object->isDestroyed()) return nullptr;
    return object->getComponent<SocialDialogOverlay>();
}

}  // namespace pool::platform::social
