# The demo's sounds are made at build time by our own generator (tones, chords and noise in Ogg Vorbis, with
# their sound bank and catalog) into data/sounds/, where the demo's scripts find them.
include(${PROJECT_SOURCE_DIR}/tests/support/assetwriters.cmake)
add_executable(demo_sounds ${PROJECT_SOURCE_DIR}/tests/support/programs/demo_sounds.cpp)
target_link_libraries(demo_sounds PRIVATE marlwick_asset_writers)
set(demo_sounds_dir ${PROJECT_SOURCE_DIR}/data/sounds)
add_custom_command(OUTPUT ${demo_sounds_dir}/catalog-sound.json
                   COMMAND demo_sounds ${demo_sounds_dir}
                   DEPENDS demo_sounds
                   COMMENT "Making the demo's sounds in data/sounds")
add_custom_target(demo_sound_files DEPENDS ${demo_sounds_dir}/catalog-sound.json)
add_dependencies(marlwick demo_sound_files)
