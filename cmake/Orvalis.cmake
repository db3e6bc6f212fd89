# Helpers every folder uses for its library, tests and benchmarks.

function(orvalis_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# orvalis_add_library(name SOURCES ... LIBS ...): a library of one folder.
function(orvalis_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    orvalis_warnings(${name})
endfunction()

# Tests that draw on the xcb platform run under this launcher, which starts an X server of their
# own for each run and ends it after (so no test depends on a DISPLAY other servers may take or
# drop): `add_test(... COMMAND ${ORVALIS_OWN_DISPLAY} [--screen WxHxD] program ...)`.
set(ORVALIS_OWN_DISPLAY ${CMAKE_SOURCE_DIR}/scripts/run_on_own_display.sh)

# The main of the GoogleTest binaries that open windows or draw: a source of theirs, linked with
# Qt6::Widgets (it replaces gtest_main's).
set(ORVALIS_GUI_TEST_MAIN ${CMAKE_SOURCE_DIR}/shared/testing/GuiTestMain.cpp)

function(_orvalis_launch_on_own_display target)
    if(CMAKE_VERSION VERSION_GREATER_EQUAL 3.29)
        set_target_properties(${target} PROPERTIES TEST_LAUNCHER ${ORVALIS_OWN_DISPLAY})
    else()
        # Before TEST_LAUNCHER, the emulator property is what test discovery runs the tests with.
        set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${ORVALIS_OWN_DISPLAY})
    endif()
endfunction()

# orvalis_add_gtest(name LABELS ... SOURCES ... LIBS ... [ENVIRONMENT ...] [FIXTURES ...]): a GoogleTest
# binary; FIXTURES names ctest fixtures whose set-up tests run before any of its tests. With
# QT_QPA_PLATFORM=xcb in ENVIRONMENT every test runs on an X server of its own.
function(orvalis_add_gtest name)
    cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;LIBS;ENVIRONMENT;FIXTURES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE
        ORVALIS_FIXTURES_DIR="${ORVALIS_FIXTURES_DIR}"
        ORVALIS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        ORVALIS_DIST_DIR="${ORVALIS_DIST_DIR}")
    orvalis_warnings(${name})
    if("QT_QPA_PLATFORM=xcb" IN_LIST ARG_ENVIRONMENT)
        _orvalis_launch_on_own_display(${name})
    endif()
    # Discovered when ctest runs; listing the tests needs no display, so the launcher runs it bare.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 120
        TEST_LIST ${name}_TESTS)
    # gtest_discover_tests keeps only the first item of a list-valued property, so labels and
    # environment are set on the discovered tests by a script ctest runs after discovery.
    set(properties ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${properties}
        "if(${name}_TESTS)\n"
        "  set_tests_properties(\${${name}_TESTS} PROPERTIES\n"
        "    LABELS \"${ARG_LABELS}\" ENVIRONMENT \"${ARG_ENVIRONMENT}\" FIXTURES_REQUIRED \"${ARG_FIXTURES}\")\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties})
endfunction()

# orvalis_add_benchmark(name SOURCES ... LIBS ...): a Google Benchmark binary run by `make bench`.
function(orvalis_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    if(ORVALIS_SANITIZE)
        return()
    endif()
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    target_compile_definitions(${name} PRIVATE ORVALIS_FIXTURES_DIR="${ORVALIS_FIXTURES_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVALIS_BENCH_DIR})
    orvalis_warnings(${name})
endfunction()

# Programs go into the program folder.
function(orvalis_program target)
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ORVALIS_DIST_DIR})
    orvalis_warnings(${target})
endfunction()

# orvalis_add_qtest(name LIBS ... PLATFORM offscreen|xcb LABELS ... FUNCTIONS ...): a Qt Test binary
# built from name.cpp; every test function is its own ctest test, so they run in parallel. On the
# xcb platform each runs on an X server of its own.
function(orvalis_add_qtest name)
    cmake_parse_arguments(ARG "" "PLATFORM" "LIBS;LABELS;FUNCTIONS" ${ARGN})
    add_executable(${name} ${name}.cpp)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(${name} PRIVATE
        ORVALIS_FIXTURES_DIR="${ORVALIS_FIXTURES_DIR}"
        ORVALIS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        ORVALIS_DIST_DIR="${ORVALIS_DIST_DIR}")
    orvalis_warnings(${name})
    set(launcher "")
    if(ARG_PLATFORM STREQUAL "xcb")
        set(launcher ${ORVALIS_OWN_DISPLAY})
    endif()
    foreach(function IN LISTS ARG_FUNCTIONS)
        add_test(NAME ${name}.${function} COMMAND ${launcher} $<TARGET_FILE:${name}> ${function})
        set_tests_properties(${name}.${function} PROPERTIES
            LABELS "${ARG_LABELS}" ENVIRONMENT "QT_QPA_PLATFORM=${ARG_PLATFORM}" TIMEOUT 300)
    endforeach()
endfunction()

# orvalis_forbid_links(FORBIDDEN ... TARGETS ...): configuration fails when a target links a
# forbidden library, directly or through another. Call it once every target is defined.
function(_orvalis_link_closure target out)
    set(seen ${${out}})
    get_target_property(imported ${target} IMPORTED)
    if(imported)
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
        get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        if(TARGET ${link} AND NOT link IN_LIST seen)
            get_target_property(aliased ${link} ALIASED_TARGET)
            list(APPEND seen ${link})
            if(aliased)
                list(APPEND seen ${aliased})
                set(link ${aliased})
            endif()
            _orvalis_link_closure(${link} seen)
        endif()
    endforeach()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(orvalis_forbid_links)
    cmake_parse_arguments(ARG "" "" "FORBIDDEN;TARGETS" ${ARGN})
    foreach(target IN LISTS ARG_TARGETS)
        if(NOT TARGET ${target})
            continue()
        endif()
        set(closure "")
        _orvalis_link_closure(${target} closure)
        foreach(forbidden IN LISTS ARG_FORBIDDEN)
            if(forbidden IN_LIST closure)
                message(FATAL_ERROR "${target} links ${forbidden}, which its layer may not link (CMakeLists.txt)")
            endif()
        endforeach()
    endforeach()
endfunction()
