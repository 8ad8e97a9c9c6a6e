# Warnings for our own targets only; third-party headers come in as SYSTEM.
add_library(pool_warnings INTERFACE)
target_compile_options(pool_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
