# Every library comes from Debian's packages (scripts/install-deps.sh installs them).
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(utf8cpp REQUIRED)

if(MARLWICK_TESTS OR MARLWICK_TSAN)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(MARLWICK_BENCHMARKS)
    find_package(benchmark REQUIRED)
endif()
