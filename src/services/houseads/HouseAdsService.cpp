/*
 * Serves one advertised app over HTTP: a one-line schedule and two PNG posters. The constructor
 * only checks the settings; start() builds a Running, which paints and encodes both posters once,
 * binds the port and registers the routes before the host begins serving. Request handlers then
 * just read what Running holds, so it must outlive them, and stop() ends the host before freeing
 * it.
 */
#include "services/houseads/HouseAdsService.h"

#include "protocol/ads/AdsProtocol.h"
#include "services/houseads/HouseAdPictures.h"
#include "services/http/HttpError.h"
#include "services/http/HttpHost.h"

#include <algorithm>
#include <cctype>

namespace pool::services::houseads {

namespace api = pool::protocol::ads;

namespace {

std::string withoutTrailingSlash(std::string_view path) {
    std::string text(path);
    // Removes one slash at most, so that appending "/{file}" does not give a double one.
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

void textAnswer(http::Response& res, int status, const std::string& text) {
    res.status = status;
    res.setContent(text, "text/plain; charset=utf-8");
}

}  // namespace

// Walks the id once, with startOfName set at the beginning and after each dot. "dev.pool.darts"
// counts three names; "darts" has only one, "a..b" fails at the second dot and "dev.2d" at the
// digit. The id later goes unescaped into the ";"-separated answer and a picture's file name, so
// this alphabet also keeps ";" and "/" out of them.
bool isStoreAppId(const std::string& id) {
    if (id.empty() || id.size() > 150 || id.front() == '.' || id.back() == '.') return false;
    int names = 0;
    bool startOfName = true;
    for (char c : id) {
        if (c == '.') {
            if (startOfName) return false;
            startOfName = true;
            continue;
        }
        // The cast matters: isalpha() is undefined for the negative values a plain char may hold.
        bool letter = std::isalpha(static_cast<unsigned char>(c)) != 0;
        if (startOfName) {
            if (!letter) return false;
            ++names;
            startOfName = false;
        } else if (!letter && !std::isdigit(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return names >= 2;
}

std::string houseAdsAnswer(const HouseAdsSettings& settings) {
    std::string attempts;
    // Joins the attempts with dashes, so {2, 5} becomes "2-5"; an empty schedule leaves nothing
    // after the ";".
    for (int attempt : settings.schedule) attempts += (attempts.empty() ? "" : "-") + std::to_string(attempt);
    return std::string(api::kHouseAdsBegin) + settings.storeAppId + ";" + attempts + std::string(api::kHouseAdsEnd) +
           "\n";
}

struct HouseAdsService::Running {
    explicit Running(const HouseAdsOptions& options)
        : host({"houseads", options.bindAddress, options.port, options.httpThreads, 4 * 1024}),
          settings(options.settings),
          landscape(pictures::encodePng(paintHouseAd(settings.appName, true))),
          portrait(pictures::encodePng(paintHouseAd(settings.appName, false))) {
        // Binding while Running is being built means a taken port throws out of start() with
        // running_ still null, so start() can be tried again.
        host.bind();
        addRoutes();
    }

    void addRoutes() {
        std::string query(api::kHouseAdsQuery);
        query.pop_back();  // the "?" starts the query string, which the route does not match
        host.router().get(query, [this](const http::Request& req, http::Response& res) {
            if (req.param("os") != "android") return textAnswer(res, 400, "only os=android is served\n");
            // The caller's name is only checked for length; it does not change the answer.
            std::string caller = req.param("calling_app");
            if (caller.empty() || caller.size() > 150)
                return textAnswer(res, 400, "calling_app must name the calling app (1 to 150 characters)\n");
            textAnswer(res, 200, houseAdsAnswer(settings));
        });
        addPicture(api::kHouseAdsLandscape, landscape);
        addPicture(api::kHouseAdsPortrait, portrait);
    }

    void addPicture(std::string_view folder, const std::string& png) {
        std::string file = settings.storeAppId + ".png";
        // The picture is captured by reference to a member of Running, which avoids a copy per
        // route; the file name is a local, so it is copied.
        host.router().get(withoutTrailingSlash(folder) + "/{file}", [&png, file](const http::Request& req, http::Response& res) {
            if (req.pathParam("file") != file) throw http::HttpError(404, "NotFound", "no house ad of that app");
            // Caches may keep a poster for an hour, so a changed one can take that long to show.
            res.setHeader("Cache-Control", "public, max-age=3600");
            res.setContent(png, "image/png");
        });
    }

    http::HttpHost host;
    HouseAdsSettings settings;
    std::string landscape;
    std::string portrait;
};

HouseAdsService::HouseAdsService(HouseAdsOptions options) : options_(std::move(options)) {
    if (!isStoreAppId(options_.settings.storeAppId))
        throw std::invalid_argument("house ads: the store app id must be dot-separated names, e.g. dev.pool.darts");
    const auto& schedule = options_.settings.schedule;
    // An empty schedule passes, since any_of is false for an empty range.
    if (std::any_of(schedule.begin(), schedule.end(), [](int a) { return a < 1; }))
        throw std::invalid_argument("house ads: the schedule's attempts start at 1");
    if (options_.settings.appName.empty() || options_.settings.appName.size() > 24)
        throw std::invalid_argument("house ads: the app name must have 1 to 24 characters");
}

HouseAdsService::~HouseAdsService() { stop(); }

void HouseAdsService::start() {
    if (running_) return;
    running_ = std::make_unique<Running>(options_);
    running_->host.start();
}

void HouseAdsService::stop() {
    if (!running_) return;
    // The host is Running's first member and so destroyed last, after the pictures its handlers
    // read; it has to be stopped explicitly first.
    running_->host.stop();
    running_.reset();
}

std::uint16_t HouseAdsService::port() const { return running_ ? running_->host.port() : 0; }

}  // namespace pool::services::houseads
