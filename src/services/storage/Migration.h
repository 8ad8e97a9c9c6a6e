#pragma once

#include <string_view>

namespace pool::services::storage {

/// One schema step of a store: the SQL that brings the store from version-1 to version.
struct Migration {
    int version;
    std::string_view sql;
};

}  // namespace pool::services::storage
