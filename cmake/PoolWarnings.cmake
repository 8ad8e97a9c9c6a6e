# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(pool_warnings INTERFACE)
target_compile_options(pool_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# GCC 12 reports -Wrestrict falsely on "text" + std::string at -O2 and above (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pool_warnings INTERFACE -Wno-restrict)
endif()
