#pragma once
// Downloads of texts, bytes and pictures over HTTP(S), and opening an address in the browser.
// Transfers run on one worker thread (libcurl); every callback runs on the main thread, through
// the engine's main-thread queue, between frames. Add it to the engine once:
//     auto& web = engine.addSystem<WebClient>(engine.mainThread());
// and find it from components with engine().system<WebClient>().

#include "Download.h"
#include "platform/engine/core/EngineSystem.h"
#include "platform/engine/core/MainThreadQueue.h"

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pool::engine {

struct DownloadOptions {
    /// For the whole transfer, connection included.
    std::chrono::milliseconds timeout{30000};
    /// A longer answer fails rather than filling the memory.
    std::size_t maxBytes = std::size_t{32} << 20;
};

class WebClient : public EngineSystem {
public:
    using TextCallback = std::function<void(const std::string&)>;
    using BytesCallback = std::function<void(std::span<const std::uint8_t>)>;
    using ImageCallback = std::function<void(const Image&)>;
    using ErrorCallback = std::function<void(const WebError&)>;

    explicit WebClient(MainThreadQueue& mainThread);
    ~WebClient() override;
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// GETs the address; an answer of status 400 or more is an error carrying that status.
    DownloadHandle downloadText(std::string url, TextCallback onSuccess = {}, ErrorCallback onError = {},
                                DownloadOptions options = {});
    DownloadHandle downloadBytes(std::string url, BytesCallback onSuccess = {}, ErrorCallback onError = {},
                                 DownloadOptions options = {});
    /// The answer must be a PNG picture; it is decoded off the main thread.
    DownloadHandle downloadImage(std::string url, ImageCallback onSuccess = {}, ErrorCallback onError = {},
                                 DownloadOptions options = {});

    /// Opens an http or https address in the user's browser (xdg-open, no shell); false, with a
    /// log line, for any other address or when it cannot start.
    bool openUrl(std::string_view url);

    /// Downloads started and not yet delivered.
    std::size_t pending() const;

private:
    class Registry;
    class Worker;

    enum class Kind { Text, Bytes, Image };
    DownloadHandle start(std::string url, Kind kind, std::function<void(const Download&)> onSuccess,
                         ErrorCallback onError, DownloadOptions options);
    void reapOpeners();

    MainThreadQueue& mainThread_;
    std::shared_ptr<Registry> registry_;
    std::unique_ptr<Worker> worker_;
    std::vector<pid_t> openers_;
    std::uint64_t nextId_ = 1;
};

}  // namespace pool::engine
