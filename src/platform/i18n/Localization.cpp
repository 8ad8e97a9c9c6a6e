/*
 * Swaps the texts of the active and persistent scenes for their translations and back. animate()
 * watches for a different scene or a changed component list and then runs translateScene(), which
 * passes each eligible text to translateText(). A LocalizedText record on the text's object
 * remembers source and last result, which is how a later pass tells its own output from a text
 * newly written by the game.
 */
#include "Localization.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/GameObject.h"
#include "platform/engine/core/Scene.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"

#include <set>

#include <vector>

namespace pool::i18n {

// Texts already handled in this language do not pick up phrases added later until the game
// rewrites them or the language changes.
void Localization::addPhrases(const std::string& language, const Table& phrases) {
    Table& table = tables_[language];
    for (const auto& [source, translation] : phrases) table[source] = translation;
}

void Localization::setPresenter(const std::string& language, Presenter presenter) {
    presenters_[language] = std::move(presenter);
}

void Localization::setLanguage(std::string language, engine::Engine* engine) {
    language_ = std::move(language);
    // Without an engine the shown texts stay as they are until the next pass, since animate() does
    // not watch the language itself.
    if (!engine) return;
    translateScene(engine->scenes().activeScene());
    translateScene(engine->scenes().persistentScene());
}

const Localization::Table* Localization::table(std::string_view language) const {
    auto it = tables_.find(language);
    return it == tables_.end() ? nullptr : &it->second;
}

std::string Localization::translate(std::string_view source, std::string_view language) const {
    if (const Table* t = table(language))
        if (auto it = t->find(source); it != t->end()) return it->second;
    return std::string(source);
}

// Example: "Play" is recorded as source and "Jouer" as shown. If the text still reads "Jouer", a
// language change looks up "Play" again; if it now reads "Pause", that becomes the source.
void Localization::translateText(engine::ui::Text& text) {
    engine::GameObject& object = text.gameObject();
    auto* record = object.getComponent<LocalizedText>();
    if (!record) {
        record = &object.addComponent<LocalizedText>();
        record->source = record->shown = text.text;
        record->alignment = static_cast<int>(text.alignment);
    } else if (text.text != record->shown) {
        record->source = text.text;  // the game wrote a new text since the last pass
        record->alignment = static_cast<int>(text.alignment);
    } else if (record->language == language_) {
        return;  // already in this language
    }
    const Table* t = table(language_);
    auto it = t ? t->find(record->source) : Table::const_iterator();
    if (t && it != t->end()) {
        auto presenter = presenters_.find(language_);
        if (presenter != presenters_.end())
            presenter->second(text, it->second);
        else
            text.text = it->second;
    } else if (text.text != record->source) {
        text.text = record->source;  // back in the language the scene was written in
        text.alignment = static_cast<engine::ui::Text::Alignment>(record->alignment);
    }
    // Read back from the element, because a presenter may have altered the translation; storing
    // the table's version would make the next pass mistake the presented text for a new source.
    record->shown = text.text;
    record->language = language_;
}

// Works in two steps: translateText() can add components, so nothing is translated while the
// objects are being walked, and an input field may come later in the list than the text it owns.
void Localization::translateScene(engine::Scene& scene) {
    std::vector<engine::ui::Text*> texts;
    std::set<const engine::ui::Text*> typed;  // what players type is never translated
    for (const auto& object : scene.objects()) {
        if (object->isDestroyed()) continue;
        for (auto* text : object->getComponents<engine::ui::Text>()) texts.push_back(text);
        for (auto* field : object->getComponents<engine::ui::InputField>()) typed.insert(field->textComponent);
    }
    for (auto* text : texts)
        if (!typed.count(text)) translateText(*text);
}

void Localization::animate(engine::Engine& engine, float) {
    const engine::Scene* scene = &engine.scenes().activeScene();
    if (scene == lastScene_ && engine.componentListsVersion() == lastListsVersion_) return;
    if (source_) language_ = source_();  // a new scene reads the choice again
    translateScene(engine.scenes().activeScene());
    translateScene(engine.scenes().persistentScene());
    lastScene_ = scene;
    lastListsVersion_ = engine.componentListsVersion();  // after the pass: its own records count as seen
}

}  // namespace pool::i18n
