#pragma once
// The localisation component: translates the texts of the shown scene from phrase tables by the
// current language. The tables map a text as the scene builder wrote it (in English) to its
// translation. The scene's texts are translated when it starts, again whenever objects appear or
// become active (copies of templates, panels shown later), and all at once when the language
// changes; switching back restores each text as it was written. A text the game has changed since
// the last pass is taken as the new source; a text no table knows is left alone.

#include "platform/engine/core/Component.h"
#include "platform/engine/core/EngineSystem.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace pool::engine {
class Scene;
namespace ui {
class Text;
}
}  // namespace pool::engine

namespace pool::i18n {

/// What a text of the scene was written as, and what it was last set to, kept on its object.
class LocalizedText : public engine::Component {
  public:
    std::string source;
    std::string shown;
    std::string language;  // the language `shown` is in
    int alignment = 0;  // the element's own alignment, given back in the source language
};

class Localization : public engine::EngineSystem {
  public:
    /// The language of the scene builders' texts.
    static constexpr std::string_view kSourceLanguage = "English";
    using Table = std::map<std::string, std::string, std::less<>>;
    /// Puts a translation into a text element, e.g. shaped and with its wrapped lines fixed.
    using Presenter = std::function<void(engine::ui::Text&, const std::string& translation)>;

    /// Adds phrases for a language (a later phrase for the same source replaces the earlier).
    void addPhrases(const std::string& language, const Table& phrases);
    /// How texts of a language are put into their elements; plain assignment unless told.
    void setPresenter(const std::string& language, Presenter presenter);

    const std::string& language() const { return language_; }
    /// Changes the language and translates the shown scene at once (when an engine is given).
    void setLanguage(std::string language, engine::Engine* engine = nullptr);
    /// Where the language is read again whenever a scene starts (the stored choice, say).
    void setLanguageSource(std::function<std::string()> source) { source_ = std::move(source); }
    /// A language that wins over the stored choice for this run (a command-line override); none ends it.
    void forceLanguage(std::optional<std::string> language) { forced_ = std::move(language); }
    const std::optional<std::string>& forcedLanguage() const { return forced_; }

    /// The translation of a source text in the current language, or the text itself.
    std::string translate(std::string_view source) const { return translate(source, language_); }
    /// The translation of a source text in a language, or the text itself.
    std::string translate(std::string_view source, std::string_view language) const;
    /// Translates every text of the scene, inactive ones included.
    void translateScene(engine::Scene& scene);
    /// Translates one text element.
    void translateText(engine::ui::Text& text);

    /// Before drawing: a new scene, or objects added or activated, get their texts translated.
    void animate(engine::Engine& engine, float deltaTime) override;

  private:
    const Table* table(std::string_view language) const;

    std::string language_{kSourceLanguage};
    std::map<std::string, Table, std::less<>> tables_;
    std::map<std::string, Presenter, std::less<>> presenters_;
    std::function<std::string()> source_;
    std::optional<std::string> forced_;
    const engine::Scene* lastScene_ = nullptr;
    std::uint64_t lastListsVersion_ = 0;
};

}  // namespace pool::i18n
