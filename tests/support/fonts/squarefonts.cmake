# The font tests' tiny TrueType fonts, written by fontTools (Debian's python3-fonttools, which only Debian's
# own interpreter sees) into the build tree; the tests find them through MARLWICK_SQUARE_FONT_DIR.
find_program(MARLWICK_FONTTOOLS_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

function(marlwick_square_fonts target)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/square-fonts)
    # Written once for every test executable that asks for them.
    if(NOT TARGET marlwick_square_font_files)
        set(script ${PROJECT_SOURCE_DIR}/tests/support/fonts/make_square_font.py)
        add_custom_command(
            OUTPUT ${dir}/squares.ttf ${dir}/towering.ttf
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${MARLWICK_FONTTOOLS_PYTHON} ${script} ${dir}/squares.ttf
            COMMAND ${MARLWICK_FONTTOOLS_PYTHON} ${script} ${dir}/towering.ttf --towering
            DEPENDS ${script}
            COMMENT "Writing the square test fonts with fontTools")
        add_custom_target(marlwick_square_font_files DEPENDS ${dir}/squares.ttf ${dir}/towering.ttf)
    endif()
    add_dependencies(${target} marlwick_square_font_files)
    target_compile_definitions(${target} PRIVATE MARLWICK_SQUARE_FONT_DIR="${dir}")
endfunction()
