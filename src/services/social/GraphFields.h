#pragma once
// The "fields" of a graph request, e.g. "first_name" or "picture.width(200).height(200)".

#include <optional>
#include <string_view>

namespace pool::services::social {

struct PictureSize {
    int width = 50;
    int height = 50;
};

struct GraphFields {
    bool id = false;
    bool name = false;
    bool firstName = false;
    std::optional<PictureSize> picture;
};

/// Parses a comma-separated field list; throws http::HttpError 400 naming an unknown field or
/// modifier. An empty list asks for id and name.
GraphFields parseGraphFields(std::string_view fields);

}  // namespace pool::services::social
