# Every third-party library, found once here. scripts/install-deps installs them all.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Bullet's own CMake config is broken on this version: use pkg-config.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(SDL2_mixer REQUIRED CONFIG)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(msgpack CONFIG REQUIRED) # target msgpackc-cxx
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(glm REQUIRED CONFIG)
find_package(fmt REQUIRED)
find_package(spdlog REQUIRED)
find_package(CLI11 REQUIRED CONFIG)
find_package(tomlplusplus REQUIRED CONFIG)

# Standalone Asio is header-only.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(pool_asio INTERFACE)
target_include_directories(pool_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
target_compile_definitions(pool_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(pool_asio INTERFACE Threads::Threads)

# Boost.Beast (HTTP) is header-only, on Boost.Asio: a library apart from the standalone Asio above.
find_package(Boost 1.74 REQUIRED)
add_library(pool_beast INTERFACE)
target_link_libraries(pool_beast INTERFACE Boost::headers Threads::Threads)
target_compile_definitions(pool_beast INTERFACE BOOST_BEAST_USE_STD_STRING_VIEW BOOST_ASIO_NO_DEPRECATED)

if(POOL_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(POOL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
