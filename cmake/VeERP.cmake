# Project helpers: build cost, sanitizers, precompiled headers, packages and
# tests.

# --- Build cost -------------------------------------------------------------
# CI builds and runs everything twice, plainly and under the sanitizers, on
# machines that may have two cores and no compiler cache. What keeps that
# affordable is decided here, for every target:
# - Release carries no debug information: nothing in CI reads it, and it is
#   most of what the compiler writes and the linker reads. A developer who
#   wants a debugger configures RelWithDebInfo or Debug.
# - Unity batches: the sources of a target are compiled a few at a time, so
#   the Qt headers are parsed once per batch instead of once per source.
# - One precompiled header (VePch below) that every target reuses.
# - The sanitizer build at -O1 with line tables only: enough for a report to
#   name file and line, far cheaper than -O2 -g.
option(VEERP_UNITY_BUILD "Compile the sources of each target in batches" ON)
set(VEERP_UNITY_BATCH 8 CACHE STRING "Sources per unity batch")
option(VEERP_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
if(VEERP_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${VEERP_UNITY_BATCH})
  # A batch includes the sources, so GCC takes each for a header and warns
  # about every file-local type used by a class of that source.
  add_compile_options(-Wno-subobject-linkage)
endif()
if(VEERP_SANITIZE)
  foreach(config RELEASE RELWITHDEBINFO MINSIZEREL DEBUG)
    set(CMAKE_C_FLAGS_${config} "-O1 -g1")
    set(CMAKE_CXX_FLAGS_${config} "-O1 -g1")
  endforeach()
  # A report ends the process with a failure; nothing goes on after one.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# --- Precompiled headers ----------------------------------------------------
# Every target compiles with the same flags (position-independent, the same
# definitions as far as these headers look), so one header built once serves
# them all.
add_library(VePch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(VePch PRIVATE Qt6::Core Qt6::Sql)
target_precompile_headers(VePch PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)

function(ve_use_pch target)
  target_precompile_headers(${target} REUSE_FROM VePch)
endfunction()

# ve_add_package(VeTAS SOURCES a.cpp b.cpp DEPENDS OtherPackage)
# A module package: a shared library named <name>.vep in the program folder,
# linked against CoreKit and the packages it depends on.
function(ve_add_package name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".vep")
  target_link_libraries(${name} PUBLIC CoreKit ${ARG_DEPENDS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  ve_use_pch(${name})
endfunction()

# ve_add_test(NAME corekit_data_tests SOURCES a.cpp LIBS CoreKit)
# One GoogleTest executable; each test case becomes one CTest test.
function(ve_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE CoreKitTestSupport ${ARG_LIBS} GTest::gmock GTest::gtest)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  ve_use_pch(${ARG_NAME})
  # main() of the tests sets the offscreen platform; tests find the program
  # folder as bin/ beside their own folder.
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# ve_add_rules(VeCwaRules SOURCES a.cpp DEPENDS ...)
# A module's rules: its SQL, checks and multi-row writes as plain functions,
# without widgets. A shared library in the program folder that the module's
# package and its tests link.
function(ve_add_rules name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC CoreKit ${ARG_DEPENDS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  ve_use_pch(${name})
endfunction()
