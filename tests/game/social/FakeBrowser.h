#pragma once
// What a person does in the browser with the social network's sign-in page, done over HTTP: the
// game hands over the page's address; the test then fills in the page's form and the browser
// follows the redirect back to the game's loopback port.

#include "support/HttpTestClient.h"

#include <functional>

#include <map>
#include <optional>
#include <string>

namespace pool::game {

class FakeBrowser {
  public:
    /// For LoginSceneSettings::openSignInPage: keeps the address, opens nothing.
    std::function<bool(const std::string&)> opener() {
        return [this](const std::string& url) {
            pageUrl = url;
            return true;
        };
    }

    /// Whether the page was asked for.
    bool opened() const { return !pageUrl.empty(); }

    /// Submits the sign-in form (or its Cancel), then follows the redirect to the game; returns the
    /// status of the form's answer (302 when it redirected).
    int signIn(const std::string& user, const std::string& password, bool cancel = false) {
        return submit(pageUrl, {{"username", user}, {"password", password}, {"action", cancel ? "cancel" : "signin"}});
    }
    /// The same with the sign-up page.
    int signUp(const std::string& user, const std::string& firstName, const std::string& password) {
        std::string url = pageUrl;
        url.replace(url.find("/oauth/authorize"), std::string("/oauth/authorize").size(), "/oauth/sign-up");
        return submit(url, {{"username", user}, {"first_name", firstName}, {"password", password}, {"action", "signup"}});
    }
    /// The page's HTML as the browser shows it.
    std::string page() {
        auto [origin, target] = split(pageUrl);
        testing::HttpTestClient client(origin);
        auto res = client.get(target);
        return res ? res->body : "";
    }

    std::string pageUrl;
    std::string lastRedirect;  // where the page sent the browser

  private:
    static std::pair<std::string, std::string> split(const std::string& url) {
        auto slash = url.find('/', url.find("://") + 3);
        return {url.substr(0, slash), url.substr(slash)};
    }

    static std::map<std::string, std::string> queryFields(const std::string& query) {
        std::map<std::string, std::string> fields;
        std::size_t at = 0;
        while (at <= query.size()) {
            std::size_t amp = query.find('&', at);
            if (amp == std::string::npos) amp = query.size();
            std::string pair = query.substr(at, amp - at);
            auto eq = pair.find('=');
            if (eq != std::string::npos) fields[decoded(pair.substr(0, eq))] = decoded(pair.substr(eq + 1));
            at = amp + 1;
        }
        return fields;
    }
    static std::string decoded(const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i] == '+' ? ' ' : text[i];
            }
        }
        return out;
    }

    /// Posts the form with the page's own fields (its query) and the typed ones.
    int submit(const std::string& url, std::map<std::string, std::string> typed) {
        auto [origin, target] = split(url);
        auto q = target.find('?');
        std::string path = target.substr(0, q);
        std::map<std::string, std::string> fields = queryFields(target.substr(q + 1));
        for (auto& [k, v] : typed) fields[k] = v;
        testing::HttpTestClient client(origin);
        auto res = client.postForm(path, fields);
        if (!res) return 0;
        if (res->status == 302) {
            lastRedirect = res->header("Location");
            auto [gameOrigin, gameTarget] = split(lastRedirect);
            testing::HttpTestClient game(gameOrigin);
            game.get(gameTarget);
        }
        return res->status;
    }
};

}  // namespace pool::game
