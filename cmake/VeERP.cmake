# Project helpers: build cost, sanitizers, precompiled headers, layers,
# packages and tests.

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
set_target_properties(VePch PROPERTIES AUTOMOC OFF)

function(ve_use_pch target)
  target_precompile_headers(${target} REUSE_FROM VePch)
endfunction()

# --- layers the build keeps apart ----------------------------------------------
#
# Widget code (CoreKitUi, CoreKitReport, CoreKitAnalysis, the .vep packages
# and whatever ve_widget_code() names) stays out of the widget-free targets
# (CoreKitBase, a module's rules, their tests), in two ways:
#  - compiling: a widget-free target finds the folder widget-guard/ of the
#    build first on its include path. It holds a twin of every header of
#    widget code and of the Qt Widgets, Print Support and Charts headers
#    that stops the compile with #error, so a widget-free unit that includes
#    one (directly or through another header) does not build.
#  - linking: at the end of the configure, a widget-free target that links
#    widget code or one of those Qt modules, directly or through another
#    target, stops the configure. Its shared libraries are linked with
#    --no-undefined, so each names every library it uses.
set(VE_WIDGET_GUARD_DIR ${CMAKE_BINARY_DIR}/widget-guard)
set(VE_WIDGET_QT_MODULES Qt6::Widgets Qt6::PrintSupport Qt6::Charts Qt6::OpenGLWidgets)
# The headers through which every header of those Qt modules starts.
set(VE_WIDGET_QT_HEADERS
  QtWidgets/qtwidgetsglobal.h
  QtPrintSupport/qtprintsupportglobal.h
  QtCharts/QChartGlobal
  QtCharts/qchartglobal.h
  QtOpenGLWidgets/qtopenglwidgetsglobal.h)

function(ve_widget_free target)
  target_include_directories(${target} BEFORE PRIVATE ${VE_WIDGET_GUARD_DIR})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY")
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  set_property(GLOBAL APPEND PROPERTY VE_WIDGET_FREE_TARGETS ${target})
endfunction()

# Marks `target` as widget code: its headers get a guard twin.
function(ve_widget_code target)
  set_property(GLOBAL APPEND PROPERTY VE_WIDGET_CODE_TARGETS ${target})
endfunction()

# The headers of a widget target: every header of a folder it owns whole
# (VE_WIDGET_FOLDERS property of the target), and the header beside each of
# its sources elsewhere.
function(_ve_widget_headers target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(headers)
  foreach(src IN LISTS sources)
    if(src MATCHES "\\$<" OR NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE abs)
    cmake_path(REPLACE_EXTENSION abs ".h" OUTPUT_VARIABLE header)
    if(EXISTS ${header})
      list(APPEND headers ${header})
    endif()
  endforeach()
  get_target_property(folders ${target} VE_WIDGET_FOLDERS)
  if(folders)
    foreach(folder IN LISTS folders)
      file(GLOB owned ${folder}/*.h)
      list(APPEND headers ${owned})
    endforeach()
  endif()
  set(${out} ${headers} PARENT_SCOPE)
endfunction()

# The direct and indirect link dependencies of `target`: what a project
# target links (privately too: a shared library brings its own into the
# process) and what an imported target passes on. Names as written;
# $<LINK_ONLY:x> counts as x, other generator expressions are passed over.
function(_ve_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(NOT TARGET ${t})
      continue()
    endif()
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    set(deps)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND deps ${iface})
    endif()
    foreach(dep IN LISTS deps)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      if(dep MATCHES "\\$<" OR dep IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${dep})
      list(APPEND todo ${dep})
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Runs once at the end of the top-level CMakeLists.txt.
function(_ve_check_layers)
  get_property(code GLOBAL PROPERTY VE_WIDGET_CODE_TARGETS)
  get_property(free GLOBAL PROPERTY VE_WIDGET_FREE_TARGETS)
  # CoreKit only names the layers; a source added to it would not be built.
  get_target_property(umbrella CoreKit SOURCES)
  if(umbrella)
    message(FATAL_ERROR "CoreKit names the CoreKit layers only: add ${umbrella} "
                        "to CoreKitBase, CoreKitUi, CoreKitReport or CoreKitAnalysis")
  endif()

  set(forbidden ${VE_WIDGET_QT_MODULES} ${code} CoreKit)
  foreach(t IN LISTS free)
    _ve_link_closure(${t} deps)
    foreach(dep IN LISTS deps)
      if(dep IN_LIST forbidden)
        message(FATAL_ERROR "${t} is widget-free but links ${dep} (directly or through another target)")
      endif()
    endforeach()
  endforeach()

  # The guard twins, written again at every configure.
  file(REMOVE_RECURSE ${VE_WIDGET_GUARD_DIR})
  foreach(h IN LISTS VE_WIDGET_QT_HEADERS)
    cmake_path(GET h PARENT_PATH module)
    file(WRITE ${VE_WIDGET_GUARD_DIR}/${h}
      "#error \"a widget-free target includes a header of ${module} (cmake/VeERP.cmake, ve_widget_free)\"\n")
  endforeach()
  foreach(t IN LISTS code)
    _ve_widget_headers(${t} headers)
    foreach(h IN LISTS headers)
      cmake_path(RELATIVE_PATH h BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
      file(WRITE ${VE_WIDGET_GUARD_DIR}/${rel}
        "#error \"a widget-free target includes ${rel}, widget code of ${t} (cmake/VeERP.cmake, ve_widget_free)\"\n")
    endforeach()
  endforeach()
endfunction()
cmake_language(DEFER CALL _ve_check_layers)

# --- packages, rules and tests -------------------------------------------------

# ve_add_package(VeTAS SOURCES a.cpp b.cpp DEPENDS OtherPackage CoreKitReport)
# A module package: a shared library named <name>.vep in the program folder,
# linked against CoreKit's ui layer and what DEPENDS names (other packages,
# its rules, CoreKitReport, CoreKitAnalysis).
function(ve_add_package name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" SUFFIX ".vep")
  target_link_libraries(${name} PUBLIC CoreKitUi ${ARG_DEPENDS})
  target_link_options(${name} PRIVATE LINKER:--no-undefined)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  ve_use_pch(${name})
  ve_widget_code(${name})
endfunction()

# ve_add_rules(VeCwaRules SOURCES a.cpp DEPENDS ...)
# A module's rules: its SQL, checks and multi-row writes as plain functions,
# without widgets. A shared library in the program folder that the module's
# package and its tests link.
function(ve_add_rules name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC CoreKitBase ${ARG_DEPENDS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  ve_use_pch(${name})
  ve_widget_free(${name})
endfunction()

# ve_add_test(NAME corekit_data_tests SOURCES a.cpp LIBS Qt6::Test [WIDGET_FREE])
# One GoogleTest executable; each test case becomes one CTest test. A
# WIDGET_FREE test runs without widgets (a QGuiApplication) on the CoreKit
# base and may link widget-free targets only; the others run in a
# QApplication with the program's message boxes and link all of CoreKit.
function(ve_add_test)
  cmake_parse_arguments(ARG "WIDGET_FREE" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  if(ARG_WIDGET_FREE)
    set(main CoreKitTestMain)
  else()
    set(main CoreKitTestMainWidgets CoreKitTestSupportUi CoreKit)
  endif()
  target_link_libraries(${ARG_NAME} PRIVATE ${main} CoreKitTestSupport ${ARG_LIBS} GTest::gmock GTest::gtest)
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  ve_use_pch(${ARG_NAME})
  if(ARG_WIDGET_FREE)
    ve_widget_free(${ARG_NAME})
  endif()
  # main() of the tests sets the offscreen platform; tests find the program
  # folder as bin/ beside their own folder.
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endfunction()

# ve_add_test_support(VeTASTestSupport SOURCES TaskFixture.cpp LIBS VeTAS [WIDGET_FREE])
# A module's shared test setup (fixtures), linked by its tests.
function(ve_add_test_support name)
  cmake_parse_arguments(ARG "WIDGET_FREE" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC CoreKitTestSupport ${ARG_LIBS})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  ve_use_pch(${name})
  if(ARG_WIDGET_FREE)
    ve_widget_free(${name})
  endif()
endfunction()
