# One GoogleTest executable per test directory: every *_test.cpp in it.
#   brevolan_test_dir(<target> LIBS <libraries...> [LABELS <labels...>])
function(brevolan_test_dir target)
    cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(labels ${ARG_LABELS})
    # Under the sanitizers an undefined behaviour is told with the calls that led to it.
    set(sanitizer_options "")
    if(BREVOLAN_SANITIZE)
        set(sanitizer_options "UBSAN_OPTIONS=print_stacktrace=1;")
    endif()
    # The environment goes through the test executor: gtest_discover_tests flattens a list
    # given as the ENVIRONMENT property and would keep only its first variable.
    set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR
        "${CMAKE_COMMAND};-E;env;${sanitizer_options}QT_QPA_PLATFORM=offscreen;BREVOLAN_BIN_DIR=${CMAKE_BINARY_DIR}/bin;BREVOLAN_STANDIN_DIR=${CMAKE_BINARY_DIR}/standins;BREVOLAN_SOURCE_DIR=${PROJECT_SOURCE_DIR};BREVOLAN_EPA_BIN_DEFAULT=$ENV{HOME}/epa/bin;BREVOLAN_EPA_DATA_DEFAULT=$ENV{HOME}/epa/data")
    # A build that sets BREVOLAN_SANITIZED_TESTS (a GoogleTest filter) runs those tests alone,
    # none of them on a full disk.
    set(picked "${BREVOLAN_SANITIZED_TESTS}")
    if(NOT picked)
        set(picked "*")
    endif()
    # Tests on a full disk carry the label "fulldisk" (`ctest -L fulldisk`) alone: a list of
    # labels would not survive the discovery. Those that mount a small tmpfs need root and skip
    # elsewhere with the reason.
    gtest_discover_tests(${target}
        DISCOVERY_MODE PRE_TEST
        TEST_FILTER "${picked}-*FullDisk*"
        PROPERTIES
            LABELS "${labels}")
    if(picked STREQUAL "*")
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            TEST_FILTER "*FullDisk*"
            PROPERTIES
                LABELS fulldisk)
    endif()
endfunction()

# A stand-in for an external program: built into build/standins, never installed.
function(brevolan_standin target)
    add_executable(${target} ${ARGN})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standins)
endfunction()
