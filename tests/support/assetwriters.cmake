# Included by the tests and the benchmarks, which one build may both hold.
include_guard(GLOBAL)
# The asset generators are a plain library without the test framework: the demo world's generator and the
# benchmarks reuse them.
set(asset_writer_sources datwriter.cpp sprwriter.cpp cwmwriter.cpp sheetwriter.cpp appearancesbuilder.cpp oggwriter.cpp
    gameworldthings.cpp spritecanvas.cpp demoassets.cpp)
list(TRANSFORM asset_writer_sources PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
add_library(marlwick_asset_writers STATIC ${asset_writer_sources})
target_link_libraries(marlwick_asset_writers PUBLIC framework client_protobuf PkgConfig::LIBLZMA PkgConfig::VORBISENC)
target_include_directories(marlwick_asset_writers PUBLIC ${PROJECT_SOURCE_DIR}/tests)
