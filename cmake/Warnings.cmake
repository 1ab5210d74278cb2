# Strict warnings for our own targets; third-party headers are included as system headers.
set(MARROWFEN_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wcast-align -Wunused -Woverloaded-virtual -Wdouble-promotion -Wformat=2
  -Wimplicit-fallthrough)
# GCC 12 reports std::string copies as overlapping at -O2 and above (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND MARROWFEN_WARNING_FLAGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
if(MARROWFEN_WERROR)
  list(APPEND MARROWFEN_WARNING_FLAGS -Werror)
endif()

function(marrowfen_warnings target)
  target_compile_options(${target} PRIVATE ${MARROWFEN_WARNING_FLAGS})
endfunction()

# The same for our own sources of a QML module only: the QML compiler's generated C++ of
# Qt 6.4 does not pass them.
function(marrowfen_source_warnings)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES COMPILE_OPTIONS "${MARROWFEN_WARNING_FLAGS}")
endfunction()

# One test executable per source file: name_test.cpp -> name_test.
function(marrowfen_gtests dir libs)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${libs} GTest::gtest GTest::gtest_main GTest::gmock marrowfen_test_support)
    # Fixtures are found from here, not from __FILE__ (which ccache may make relative).
    target_compile_definitions(${name} PRIVATE MARROWFEN_TEST_SOURCE_DIR="${dir}")
    marrowfen_warnings(${name})
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120
      ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime")
  endforeach()
endfunction()

# What every Qt test and the view gallery run with: no display, the software renderer, 96 dpi,
# a fixed set of fonts, and the light appearance unless a test switches it.
# The runtime folder is the build's own, so no run leaves Qt's fallback behind in /tmp.
configure_file(${CMAKE_CURRENT_LIST_DIR}/fonts.conf.in ${CMAKE_BINARY_DIR}/fonts.conf @ONLY)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/test-runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(MARROWFEN_VIEW_TEST_ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_FONT_DPI=96;QT_SCALE_FACTOR=1;FONTCONFIG_FILE=${CMAKE_BINARY_DIR}/fonts.conf;QUENBY_APPEARANCE=light;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime")

# Qt Test executables: one per source file, each a single ctest entry. Each runs on a private
# D-Bus session of its own, so tests that own a bus name never meet another test's server.
find_program(DBUS_RUN_SESSION dbus-run-session)
function(marrowfen_qtests dir libs)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${libs} Qt6::Test marrowfen_test_support)
    marrowfen_warnings(${name})
    if(DBUS_RUN_SESSION)
      add_test(NAME ${name} COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
    else()
      add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${MARROWFEN_VIEW_TEST_ENVIRONMENT}")
  endforeach()
endfunction()

# A Qt Quick Test runner: `source` runs every tst_*.qml under `qml_dir`, on a private D-Bus
# session, as one ctest entry.
function(marrowfen_quicktest name source qml_dir libs)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${libs} Qt6::QuickTest Qt6::Test marrowfen_test_support)
  target_compile_definitions(${name} PRIVATE QUICK_TEST_SOURCE_DIR="${qml_dir}")
  marrowfen_warnings(${name})
  if(DBUS_RUN_SESSION)
    add_test(NAME ${name} COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${MARROWFEN_VIEW_TEST_ENVIRONMENT}")
endfunction()

# Qt Test executables that need a real X server (the tray icon): each runs on a private Xvfb
# display and a private session bus of its own (tests/desktop/x_session.sh).
find_program(XVFB Xvfb)
function(marrowfen_x11_tests dir libs)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE ${libs} Qt6::Test marrowfen_test_support)
    marrowfen_warnings(${name})
    if(XVFB AND DBUS_RUN_SESSION)
      add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/desktop/x_session.sh $<TARGET_FILE:${name}>)
      set_tests_properties(${name} PROPERTIES TIMEOUT 120
        ENVIRONMENT "QT_QUICK_BACKEND=software;XDG_RUNTIME_DIR=${CMAKE_BINARY_DIR}/test-runtime")
    endif()
  endforeach()
endfunction()
