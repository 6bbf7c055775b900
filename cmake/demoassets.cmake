# The demo's thing-type and sprite files are drawn at build time by our own generator from the world file that
# the test game server reads, so the client and the server agree on every item. They land in
# MARLWICK_DEMO_ASSETS_DIR (by default data/things/, where the demo's scripts load them as "/things/<version>").
include(${PROJECT_SOURCE_DIR}/tests/support/assetwriters.cmake)
# The demo logs in as this client version (data/game/ and scripts/run-demo.sh say the same).
set(MARLWICK_DEMO_CLIENT_VERSION 1098)
set(MARLWICK_DEMO_ASSETS_DIR ${PROJECT_SOURCE_DIR}/data/things CACHE PATH
    "Where the demo's generated thing-type and sprite files go; the demo's scripts look in data/things/")
set(demo_world ${PROJECT_SOURCE_DIR}/tests/support/gameserver/worlds/demo.json)
add_executable(demo_asset_writer ${PROJECT_SOURCE_DIR}/tests/support/programs/demo_assets.cpp)
target_link_libraries(demo_asset_writer PRIVATE marlwick_asset_writers)
set(demo_asset_files ${MARLWICK_DEMO_ASSETS_DIR}/${MARLWICK_DEMO_CLIENT_VERSION}.dat
                     ${MARLWICK_DEMO_ASSETS_DIR}/${MARLWICK_DEMO_CLIENT_VERSION}.spr)
add_custom_command(OUTPUT ${demo_asset_files}
                   COMMAND demo_asset_writer ${demo_world} ${MARLWICK_DEMO_CLIENT_VERSION} ${MARLWICK_DEMO_ASSETS_DIR}
                   DEPENDS demo_asset_writer ${demo_world}
                   COMMENT "Drawing the demo's thing-type and sprite files into ${MARLWICK_DEMO_ASSETS_DIR}")
add_custom_target(demo_assets DEPENDS ${demo_asset_files})
