# Every library comes from Debian's packages (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(utf8cpp REQUIRED)
find_package(absl REQUIRED)
# Standalone asio (header-only): the game connection and its I/O context.
find_path(ASIO_INCLUDE_DIR asio.hpp REQUIRED)
add_library(marlwick_asio INTERFACE)
target_include_directories(marlwick_asio SYSTEM INTERFACE ${ASIO_INCLUDE_DIR})
# asio picks its handler allocator by whether libstdc++'s configuration was seen before its own: a file that
# includes asio first frees with operator delete what another file's copy took from aligned_alloc (the linker
# keeps one copy of each inline function). One choice for every file.
target_compile_definitions(marlwick_asio INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED ASIO_HAS_STD_ALIGNED_ALLOC=1)
target_link_libraries(marlwick_asio INTERFACE Threads::Threads)
# The account login's HTTPS client; JSON for the login's request and answer and the thing-type file dump.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(nlohmann_json 3 REQUIRED)
# The asset schemas' generated classes and the runtime that parses files into them.
find_package(Protobuf 3.21 REQUIRED)
# The window, its input, clipboard, cursors and message boxes; OpenGL through GLEW on its GLX context.
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)
# Glyph rasterisation of TrueType and OpenType fonts.
find_package(Freetype REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(RE2 REQUIRED IMPORTED_TARGET re2)
pkg_check_modules(PHYSFS REQUIRED IMPORTED_TARGET physfs)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(LIBLZMA REQUIRED IMPORTED_TARGET liblzma)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
# Random and name-based UUIDs.
pkg_check_modules(UUID REQUIRED IMPORTED_TARGET uuid)
# Sound: OpenAL Soft's device, sources and EFX; Ogg Vorbis decoding through vorbisfile.
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg)
# Our own test and demo sounds are encoded with libvorbisenc.
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(QRCODEGEN REQUIRED IMPORTED_TARGET qrcodegencpp)
# inih's C reader and its C++ wrapper, which needs the C one after it when linking.
pkg_check_modules(INIH REQUIRED IMPORTED_TARGET INIReader inih)
# SDL loads Xlib itself; the window links it only to handle the X server's errors in place of Xlib's exit.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

if(MARLWICK_TESTS OR MARLWICK_TSAN)
    find_package(GTest REQUIRED)
    include(GoogleTest)
    # Input injected as a user's, through the X server, in the window tests.
    pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst x11)
endif()
# libpng and libspng only check our PNG codec (tests) and measure it (benchmarks); the program has its own.
if(MARLWICK_TESTS OR MARLWICK_BENCHMARKS)
    find_package(PNG REQUIRED)
endif()
if(MARLWICK_BENCHMARKS)
    find_package(benchmark REQUIRED)
    pkg_check_modules(SPNG REQUIRED IMPORTED_TARGET spng)
endif()
