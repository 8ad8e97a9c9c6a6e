/*
 * Turns the text of a field list into flags and an optional picture size. The list is first split
 * at its outer commas, then each part is matched exactly, and a picture part goes on to have its
 * chained modifiers read one by one. Whatever does not match ends the parse with a 400 error that
 * quotes the whole field, so no partial result is returned.
 */
#include "services/social/GraphFields.h"

#include "services/http/HttpError.h"

#include <charconv>
#include <string>
#include <vector>

namespace pool::services::social {

namespace {

http::HttpError badField(std::string_view what) {
    return http::HttpError(400, "InvalidParams", "unsupported graph field '" + std::string(what) + "'");
}

// Commas inside parentheses belong to a modifier.
std::vector<std::string_view> splitTopLevel(std::string_view text) {
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        // The loop runs one step past the end so that this branch also closes the last part. Empty
        // parts are dropped: "id,,name" gives two.
        if (i == text.size() || (text[i] == ',' && depth == 0)) {
            if (i > start) parts.push_back(text.substr(start, i - start));
            start = i + 1;
        } else if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')') {
            --depth;
        }
    }
    return parts;
}

int pictureSide(std::string_view modifier, std::string_view whole) {
    auto open = modifier.find('(');
    if (open == std::string_view::npos || modifier.back() != ')') throw badField(whole);
    // For "width(200)" the bracket is at 5 and the size is 10, so this takes 10 - 5 - 2 = 3
    // characters from 6: "200".
    std::string_view digits = modifier.substr(open + 1, modifier.size() - open - 2);
    int value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The number must fill the brackets: "20x" stops early and "" fails to parse, so both are
    // refused.
    if (ec != std::errc() || end != digits.data() + digits.size() || value < 1 || value > 4096) throw badField(whole);
    return value;
}

PictureSize parsePicture(std::string_view field) {
    PictureSize size;
    std::string_view rest = field.substr(std::string_view("picture").size());
    // Each round consumes one ".name(n)". A side that is not given keeps its default of 50, and a
    // repeated one takes the last value.
    while (!rest.empty()) {
        if (rest.front() != '.') throw badField(field);
        rest.remove_prefix(1);
        auto close = rest.find(')');
        if (close == std::string_view::npos) throw badField(field);
        std::string_view modifier = rest.substr(0, close + 1);
        rest.remove_prefix(close + 1);
        if (modifier.starts_with("width(")) size.width = pictureSide(modifier, field);
        else if (modifier.starts_with("height(")) size.height = pictureSide(modifier, field);
        else throw badField(field);
    }
    return size;
}

}  // namespace

GraphFields parseGraphFields(std::string_view fields) {
    GraphFields parsed;
    auto parts = splitTopLevel(fields);
    if (parts.empty()) {
        // A list of nothing but commas also lands here.
        parsed.id = parsed.name = true;
        return parsed;
    }
    for (auto field : parts) {
        if (field == "id") parsed.id = true;
        else if (field == "name") parsed.name = true;
        else if (field == "first_name") parsed.firstName = true;
        else if (field == "picture" || field.starts_with("picture.")) parsed.picture = parsePicture(field);
        else throw badField(field);
    }
    return parsed;
}

}  // namespace pool::services::social
