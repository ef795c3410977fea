# SPDX-License-Identifier: MIT
# Compiler settings shared by every target of ours, and helpers for tests and benchmarks.

if(VANTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The fuzz build gives every target coverage for libFuzzer and the same two sanitizers; the fuzz
# targets themselves add the fuzzer's main (fuzz/CMakeLists.txt).
if(VANTREL_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# Strict warnings on our own targets only; third-party headers come in as system headers.
function(vantrel_target_defaults target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
    if(VANTREL_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# vantrel_add_test(NAME SOURCES... LIBS...): one GoogleTest executable, its tests listed in CTest.
# Each runs in a home folder of its own (tests/support/PrivateHome.cpp), never the user's.
function(vantrel_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/PrivateHome.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    vantrel_target_defaults(${name})
    # -Wsign-conversion and GoogleTest's macros do not mix well in test code.
    target_compile_options(${name} PRIVATE -Wno-sign-conversion -Wno-conversion)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${ARG_PROPERTIES})
endfunction()

# Benchmarks land in one folder, from which `./dev bench` runs every executable.
set(VANTREL_BENCH_DIR ${PROJECT_BINARY_DIR}/benchmarks)
function(vantrel_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
    vantrel_target_defaults(${name})
    target_compile_options(${name} PRIVATE -Wno-sign-conversion -Wno-conversion)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VANTREL_BENCH_DIR})
endfunction()
