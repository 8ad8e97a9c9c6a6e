/*
 * Adds a sink of its own to spdlog's default logger and lowers the logger to trace level, then
 * undoes both on destruction. Messages flow from the logger into the sink's list, and lines(),
 * all() and count() work on copies of that list.
 */
#pragma once
// Collects what the engine logs while it lives, at every level, so a test can read it.

#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pool::test {

class LogCapture {
public:
    struct Line {
        spdlog::level::level_enum level;
        std::string text;
    };

    LogCapture() : sink_(std::make_shared<Sink>()), logger_(spdlog::default_logger()) {
        // Remembered before the level is changed, so the destructor can put it back.
        previousLevel_ = logger_->level();
        logger_->sinks().push_back(sink_);
        logger_->set_level(spdlog::level::trace);
    }
    // Removes only its own sink. The sink list is a plain vector without a lock, so create and
    // destroy a capture while no other thread is logging.
    ~LogCapture() {
        auto& sinks = logger_->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
        logger_->set_level(previousLevel_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> lines() const { return sink_->lines(); }
    std::string all() const {
        std::string text;
        for (auto& line : lines()) text += line.text + "\n";
        return text;
    }
    // Counts this exact level; more severe messages are not included.
    int count(spdlog::level::level_enum level) const {
        auto all = lines();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](auto& l) { return l.level == level; }));
    }

private:
    class Sink : public spdlog::sinks::base_sink<std::mutex> {
      public:
        std::vector<Line> lines() {
            // The base class holds this same mutex while it calls sink_it_, which therefore must
            // not lock it again.
            std::lock_guard lock(this->mutex_);
            return lines_;
        }

      protected:
        void sink_it_(const spdlog::details::log_msg& msg) override {
            // The payload is only a view that lives as long as the call, so the text is copied.
            lines_.push_back({msg.level, std::string(msg.payload.data(), msg.payload.size())});
        }
        void flush_() override {}

      private:
        std::vector<Line> lines_;
    };

    std::shared_ptr<Sink> sink_;
    std::shared_ptr<spdlog::logger> logger_;
    spdlog::level::level_enum previousLevel_;
};

}  // namespace pool::test
