# Warnings and sanitizers shared by every target of the project, through one interface target.
add_library(marlwick_options INTERFACE)
target_compile_options(marlwick_options INTERFACE -Wall -Wextra)
target_include_directories(marlwick_options INTERFACE ${PROJECT_SOURCE_DIR}/src)

if(MARLWICK_SANITIZE AND MARLWICK_TSAN)
    message(FATAL_ERROR "MARLWICK_SANITIZE and MARLWICK_TSAN exclude each other; use two build directories")
endif()

set(MARLWICK_SANITIZER_FLAGS "")
if(MARLWICK_FUZZ)
    set(MARLWICK_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                                 -fno-omit-frame-pointer)
elseif(MARLWICK_SANITIZE)
    set(MARLWICK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(MARLWICK_TSAN)
    set(MARLWICK_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
    # asio's I/O context orders its handlers with standalone fences, which ThreadSanitizer does not model: GCC
    # says so at every use inside asio's headers, a limit of the tool rather than a fault in our code.
    target_compile_options(marlwick_options INTERFACE -Wno-tsan)
endif()
if(MARLWICK_SANITIZER_FLAGS)
    target_compile_options(marlwick_options INTERFACE ${MARLWICK_SANITIZER_FLAGS})
    target_link_options(marlwick_options INTERFACE ${MARLWICK_SANITIZER_FLAGS})
endif()

# A batch shares the parsing of the heavy headers (the standard library, fmt, abseil, GoogleTest) and the
# instantiation of their templates among its files; a change rebuilds its batch of 8.
if(MARLWICK_UNITY_BUILD)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
endif()

# mold links the many test executables several times faster than the default linker.
find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
    add_link_options(-fuse-ld=mold)
endif()
