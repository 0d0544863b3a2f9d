# scrivel_add_test(<name> SOURCES <files...> LIBS <libraries...> [LABELS <labels...>])
#
# One Qt Test program and one CTest test. It links the library under test and
# the shared test helpers (test_support), nothing else, and compiles with the
# warnings of the tree (scrivel_warnings). Widgets run offscreen;
# fixtures are found through SCRIVEL_TEST_DATA. Labels: unit (fast, no outside
# program), office, print, audio, video, net. Tests get a config folder of
# their own, so that the user's start-up password never stops one.
function(scrivel_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support Qt6::Test)
  target_link_libraries(${name} PRIVATE scrivel_warnings scrivel_instrumentation)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-config;SCRIVEL_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data;SCRIVEL_SOURCE_DIR=${CMAKE_SOURCE_DIR};SCRIVEL_BINARY_DIR=${CMAKE_BINARY_DIR}")
endfunction()

# That config folder names a desktop folder in the build tree: a test that
# runs the start-up writes the program's desktop entry there, never on the
# user's desktop.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-desktop)
file(WRITE ${CMAKE_BINARY_DIR}/test-config/user-dirs.dirs
  "XDG_DESKTOP_DIR=\"${CMAKE_BINARY_DIR}/test-desktop\"\n")
