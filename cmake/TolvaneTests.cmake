# Tests live in tests/ under the path of the folder they test
# (tests/engine/core for engine/core) and are found by their file names:
#   *_test.cpp        plain tests           labels: <subsystem>
#   *_gltest.cpp      need an OpenGL context labels: <subsystem>;gl
#   *_x11test.cpp     need a display        labels: <subsystem>;x11
#   *_glx11test.cpp   need both             labels: <subsystem>;gl;x11
# The display tests each run on an X server of their own
# (scripts/with-own-display), so every kind runs in parallel under ctest -j.
# Each kind in each folder becomes one executable; tests/support is the
# shared helper library every test executable links.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
if(NOT support_sources)
  set(support_sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
endif()
add_library(test_support STATIC ${support_sources})
target_link_libraries(test_support PUBLIC GTest::gtest GTest::gmock engine_core platform_gfx platform_sys)
target_include_directories(test_support PUBLIC ${CMAKE_SOURCE_DIR})
target_compile_definitions(test_support PUBLIC TOLVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# Screenshots read the display through Xlib (tests/support/virtualDisplay, tests/support/ui/screenshot).
find_package(X11 REQUIRED)
target_link_libraries(test_support PRIVATE X11::X11)

# Helpers for tests that open wx windows; only the wx folders' tests link them.
file(GLOB support_ui_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/ui/*.cpp)
add_library(test_support_ui STATIC ${support_ui_sources})
target_link_libraries(test_support_ui PUBLIC test_support platform_ui tolvane_wx)
target_link_libraries(test_support_ui PRIVATE X11::X11)

# Every test program runs in a home of its own (tests/support/testHome, made
# by the main below). The home ctest hands it is a path no one can make, not
# even root (a regular file stands where its folder would be), so a program
# that reached past its own home would fail there rather than write into
# the home of whoever runs the suite.
add_library(test_main STATIC ${CMAKE_SOURCE_DIR}/tests/support/main/testMain.cpp)
target_link_libraries(test_main PUBLIC test_support)
set(_no_home ${CMAKE_BINARY_DIR}/tests-have-homes-of-their-own)
file(WRITE ${_no_home} "Tests run in homes of their own; this file stands where ctest's home for them would be.\n")
set(_common_env "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1" "HOME=${_no_home}/home")
foreach(folder XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR XDG_DOCUMENTS_DIR)
  list(APPEND _common_env "${folder}=${_no_home}/${folder}")
endforeach()
# Mesa and GTK keep allocations alive until exit, which LeakSanitizer reports.
# Known leaks of system libraries (tests/lsan.supp) are suppressed by name.
set(_plain_env "${_common_env}" "ASAN_OPTIONS=detect_leaks=1"
    "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
set(_gl_env "${_common_env}" "ASAN_OPTIONS=detect_leaks=0" "EGL_PLATFORM=surfaceless" "LIBGL_ALWAYS_SOFTWARE=1")
set(_x11_env "${_common_env}" "ASAN_OPTIONS=detect_leaks=0" "GDK_BACKEND=x11" "LIBGL_ALWAYS_SOFTWARE=1" "NO_AT_BRIDGE=1")

function(tolvane_test_folder folder label libs)
  foreach(kind test gltest x11test glx11test)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_${kind}.cpp)
    if(NOT sources)
      continue()
    endif()
    string(REPLACE "/" "_" target "${folder}_${kind}s")
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${libs} test_support test_main)
    set(labels ${label})
    set(env ${_plain_env})
    # Until ctest has timed a run of its own, the slow kinds go first (the
    # highest cost), so the long display tests do not end a parallel run alone.
    set(cost 1)
    if(kind MATCHES "gl")
      list(APPEND labels gl)
      set(env ${_gl_env})
      set(cost 2)
    endif()
    if(kind MATCHES "x11")
      list(APPEND labels x11)
      set(env ${_x11_env})
      math(EXPR cost "${cost} * 10")
      # gtest_discover_tests runs each test through the target's emulator.
      set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/scripts/with-own-display)
    endif()
    # A test needing both runs a window with software OpenGL, most of them the
    # whole program beside its own X server: two processors' worth each, so a
    # parallel run does not starve them past their waits.
    # They are also the slowest: a whole painting or site-building session of
    # the sanitizer-built program takes minutes, more on a loaded machine (the
    # site built end to end took 19 minutes beside builds that kept the load
    # at four times the processors). The limit only ends a test that hangs.
    set(processors 1)
    set(timeout 600)
    if(kind STREQUAL "glx11test")
      set(processors 2)
      set(timeout 2400)
    endif()
    # Listing a test program's tests starts it (beside an X server of its
    # own for the display tests): on a loaded machine that takes far longer
    # than the five seconds CTest allows by default.
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 300
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
      PROPERTIES TIMEOUT ${timeout})
    # The discovery script flattens list-valued properties, so labels and the
    # environment are set by a script of our own that runs after it.
    set(props_file ${CMAKE_BINARY_DIR}/${target}_properties.cmake)
    file(WRITE ${props_file}
      "if(${target}_TESTS)\n"
      "  set_tests_properties(\${${target}_TESTS} PROPERTIES LABELS \"${labels}\" ENVIRONMENT \"${env}\" COST ${cost} PROCESSORS ${processors})\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props_file})
  endforeach()
endfunction()

tolvane_test_folder(platform/sys platform platform_sys)
tolvane_test_folder(platform/d3dx platform platform_d3dx)
tolvane_test_folder(platform/gfx platform platform_gfx)
tolvane_test_folder(platform/win platform platform_win)
tolvane_test_folder(platform/ui platform "platform_ui;test_support_ui")
tolvane_test_folder(engine/core core engine_core)
tolvane_test_folder(engine/graphics graphics engine_graphics)
tolvane_test_folder(engine/gui gui engine_gui)
tolvane_test_folder(engine/sound sound engine_sound)
tolvane_test_folder(app/shell shell "app_shell;test_support_ui")
tolvane_test_folder(app/scheme scheme "app_scheme;test_support_ui;test_support_editor")
tolvane_test_folder(app/site site "app_site;test_support_ui;test_support_editor")
tolvane_test_folder(app/window shell "app_window;test_support_ui;test_support_editor")
# The harness's own tests show windows of their own on its display.
if(TARGET app_window_x11tests)
  target_link_libraries(app_window_x11tests PRIVATE X11::X11)
endif()
# The end-to-end tests run the built program (tests/support/programHarness).
foreach(target app_window_glx11tests app_scheme_glx11tests app_site_glx11tests)
  if(TARGET ${target})
    add_dependencies(${target} tolvaneBuilder)
  endif()
endforeach()
