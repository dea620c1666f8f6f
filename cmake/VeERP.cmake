# Project helpers: precompiled headers, packages and tests.

# Precompiled Qt headers for a target (one header shared by all targets).
function(ve_use_pch target)
  target_precompile_headers(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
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
