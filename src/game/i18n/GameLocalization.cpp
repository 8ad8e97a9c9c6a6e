/*
 * Connects the game's texts to the localisation component and builds the sentences the phrase
 * tables cannot hold whole. Setup registers the Arabic phrases, a presenter that sends
 * translations through TextFixer, and the source of the language. The other functions ask for the
 * current language at each call, so they follow a switch the next time they run.
 */
#include "GameLocalization.h"

#include "game/i18n/Language.h"
#include "game/i18n/PhraseTables.h"
#include "game/i18n/TextFixer.h"
#include "game/table/StrikeMath.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Log.h"
#include "platform/i18n/Localization.h"
#include "platform/text/ArabicShaper.h"

namespace pool::game {

void installLocalization(engine::Engine& engine, std::optional<std::string> forcedLanguage) {
    auto* localization = engine.system<i18n::Localization>();
    if (!localization) {
        log::error("localisation: the engine has no localisation component; texts stay in English");
        return;
    }
    localization->addPhrases(std::string(kArabic), arabicPhrases());
    localization->setPresenter(std::string(kArabic), [](engine::ui::Text& text, const std::string& translation) {
        TextFixer::setArabicText(text, translation);
    });
    // Must come before setLanguage below: currentLanguage reads the forced language back from this
    // component, so the override already counts there.
    localization->forceLanguage(std::move(forcedLanguage));
    // The callback keeps a reference to the engine, which must outlive it.
    localization->setLanguageSource([&engine] { return currentLanguage(engine); });
    localization->setLanguage(currentLanguage(engine));
}

std::string localizedLine(const engine::Engine& engine, std::string_view english) {
    std::string language = currentLanguage(engine);
    if (language != kArabic) return std::string(english);
    auto* localization = engine.system<i18n::Localization>();
    std::string words = localization ? localization->translate(english, language) : std::string(english);
    return text::shapeArabicLine(words, {.tashkeel = true, .hinduNumbers = false});
}

}  // namespace pool::game

namespace pool::game {

void showLocalizedSentence(engine::ui::Text& text, const engine::Engine& engine, std::string_view english,
                           std::string_view arabic) {
    if (isArabic(engine))
        TextFixer::setArabicText(text, arabic);
    else
        TextFixer::show(text, english);  // a name in it may still be Arabic
}

void showNameSentence(engine::ui::Text& text, const engine::Engine& engine, std::string_view name,
                      std::string_view englishSentence) {
    // Only the part after the name is looked up, since names are not in the tables. A sentence
    // that does not start with the name is looked up whole.
    std::string_view rest = englishSentence.starts_with(name) ? englishSentence.substr(name.size()) : englishSentence;
    auto* localization = engine.system<i18n::Localization>();
    std::string arabic = localization ? localization->translate(rest, kArabic) : std::string(rest);
    // A translation equal to its input means the phrase is unknown; the English sentence is then
    // shown even in Arabic.
    if (isArabic(engine) && arabic != rest)
        TextFixer::setArabicText(text, std::string(name) + " " + arabic);
    else
        TextFixer::show(text, englishSentence);
}

std::string tableStakeText(const engine::Engine& engine, long long fee) {
    // The prize is twice the fee: a stake of 500 plays for 1000.
    std::string stake = shortCoinText(fee), prize = shortCoinText(2 * fee);
    if (!isArabic(engine)) return "Stake " + stake + "  ·  Win " + prize;
    return text::shapeArabicLine("الرهان " + stake + "  ·  الجائزة " + prize, {.tashkeel = true, .hinduNumbers = false});
}

}  // namespace pool::game
