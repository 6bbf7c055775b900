# Facts about the build that the program reports (g_app.getBuildCommit and kin, the crash report): the
# project's version, the source revision and the revision count, read from git when configuring. The
# configuration is redone when HEAD moves, so a commit never leaves a stale revision in the program.
set(MARLWICK_BUILD_COMMIT "unknown")
set(MARLWICK_BUILD_REVISION "0")
find_package(Git QUIET)
if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND commit)
        set(MARLWICK_BUILD_COMMIT ${commit})
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(count)
            set(MARLWICK_BUILD_REVISION ${count})
        endif()
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(EXISTS "${git_dir}/logs/HEAD")
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${git_dir}/logs/HEAD")
        endif()
    endif()
endif()
if(CMAKE_BUILD_TYPE)
    set(MARLWICK_BUILD_TYPE ${CMAKE_BUILD_TYPE})
else()
    set(MARLWICK_BUILD_TYPE "unspecified")
endif()
