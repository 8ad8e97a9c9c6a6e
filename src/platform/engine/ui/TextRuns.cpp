/*
 * Splits a line given in visual order into runs of one script and puts each right-to-left run back
 * into reading order. The line is first cut into clusters, then blanks get a script from their
 * neighbours, and only then are equal neighbours gathered into runs. That order matters, because
 * gathering reads the script of every cluster and a blank has none until it is resolved.
 */
#include "TextRuns.h"

#include "Utf8.h"
#include "platform/text/ArabicShaper.h"

#include <algorithm>
#include <optional>

namespace pool::engine::ui {

namespace {

using Script = TextRun::Script;

bool isCombiningMark(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || text::isTashkeel(c);
}

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x00A0;
}

/// The script of one character; none for blanks, which take their neighbours' script.
std::optional<Script> scriptOf(char32_t c) {
    if (isBlank(c)) return std::nullopt;
    // Tested before the Arabic block, which contains these ranges and would otherwise claim the
    // digits.
    if ((c >= 0x0660 && c <= 0x066C) || (c >= 0x06F0 && c <= 0x06F9)) return Script::ArabicDigits;
    if ((c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
        c == 0x200C || c == 0x200D)
        return Script::Arabic;
    if (c >= 0x0590 && c <= 0x05FF) return Script::Hebrew;
    // Everything else lands here, including ASCII digits and punctuation.
    return Script::Latin;
}

/// A character with the combining marks that follow it.
struct Cluster {
    std::optional<Script> script;
    std::string bytes;
};

std::vector<Cluster> clustersOf(std::string_view line) {
    std::vector<Cluster> out;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t next = utf8::next(line, i);
        char32_t c = utf8::decode(line, i);
        std::string_view bytes = line.substr(i, next - i);
        // A mark stays in its base's cluster so that reversing a run cannot put it before its
        // base. A mark that opens the line has no base and becomes a Latin cluster of its own.
        if (isCombiningMark(c) && !out.empty())
            out.back().bytes += bytes;
        else
            out.push_back({isCombiningMark(c) ? std::optional<Script>(Script::Latin) : scriptOf(c), std::string(bytes)});
        i = next;
    }
    return out;
}

/// Blanks between two clusters of one script belong to it; any other blank is Latin.
void resolveBlanks(std::vector<Cluster>& clusters) {
    for (std::size_t i = 0; i < clusters.size();) {
        if (clusters[i].script) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < clusters.size() && !clusters[end].script) ++end;
        Script s = Script::Latin;
        // A blank between two Arabic words stays Arabic and keeps them in one run; between Arabic
        // and Arabic digits, or at either end of the line, it turns Latin.
        if (i > 0 && end < clusters.size() && clusters[i - 1].script == clusters[end].script)
            s = *clusters[end].script;
        for (; i < end; ++i) clusters[i].script = s;
    }
}

}  // namespace

const char* TextRun::scriptName() const {
    switch (script) {
        case Script::Arabic:
        case Script::ArabicDigits: return "Arab";
        case Script::Hebrew: return "Hebr";
        case Script::Latin: break;
    }
    return "Latn";
}

std::vector<TextRun> splitRuns(std::string_view visualLine) {
    std::vector<Cluster> clusters = clustersOf(visualLine);
    resolveBlanks(clusters);
    std::vector<TextRun> runs;
    std::vector<std::string> pieces;  // the clusters of the run being gathered
    // Writes the gathered pieces into the last run, so it must be called before the next run is
    // added, and once more after the loop for the final run. Right-to-left clusters seen as C B A
    // are stored as A B C.
    auto close = [&] {
        if (runs.empty() || pieces.empty()) return;
        if (runs.back().rightToLeft()) std::reverse(pieces.begin(), pieces.end());
        for (const std::string& p : pieces) runs.back().text += p;
        pieces.clear();
    };
    for (Cluster& c : clusters) {
        if (runs.empty() || runs.back().script != *c.script) {
            close();
            runs.push_back({*c.script, {}});
        }
        pieces.push_back(std::move(c.bytes));
    }
    close();
    return runs;
}

}  // namespace pool::engine::ui
