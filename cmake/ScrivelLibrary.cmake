# The table of folders: every folder declares its library here, once.
#
#   scrivel_add_library(NAME <target>
#     USES [PUBLIC|PRIVATE] <libraries...>   # folders' libraries and outside targets
#     [QT [PUBLIC|PRIVATE] <components...>]  # Core, Gui, Widgets, Multimedia, ...
#     SOURCES <files...>)
#
#   scrivel_add_program(NAME <target> USES <libraries...> SOURCES <files...>)
#
# USES is the layering: a folder may include its own headers and those of the
# folders whose libraries it names, nothing else. scripts/check-layers.sh reads
# these lists from the CMakeLists.txt files, so they are the one table (README's
# "Source layout" is its human copy). A library named in USES must be declared
# before (the top CMakeLists.txt adds folders in layering order), so dependencies
# point one way. Items are linked PRIVATE unless a PUBLIC precedes them: PUBLIC
# where the folder's own headers need the other's types.
#
# Every target made here compiles with scrivel_warnings, scrivel_text_guards
# (cmake/ScrivelWarnings.cmake) and scrivel_instrumentation, every test
# (scrivel_add_test) with the first and the last; nothing is set globally.

# The sanitizer and fuzzing builds (scripts/test.sh --sanitize, scripts/fuzz.sh):
# compile and link options that every library, test and program of the tree takes.
option(SCRIVEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SCRIVEL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
add_library(scrivel_instrumentation INTERFACE)
if(SCRIVEL_SANITIZE)
  target_compile_options(scrivel_instrumentation INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(scrivel_instrumentation INTERFACE -fsanitize=address,undefined)
endif()
if(SCRIVEL_FUZZ)
  target_compile_options(scrivel_instrumentation INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(scrivel_instrumentation INTERFACE -fsanitize=address,undefined)
endif()

# What every target of the tree compiles with.
function(scrivel_target_defaults target)
  target_link_libraries(${target} PRIVATE scrivel_warnings scrivel_text_guards scrivel_instrumentation)
endfunction()

# Links the items of a USES or QT list: PUBLIC and PRIVATE switch the scope for
# the items after them. With `qt` set, items are Qt components (Widgets → Qt6::Widgets).
function(_scrivel_link target kind)
  set(scope PRIVATE)
  foreach(item ${ARGN})
    if(item STREQUAL "PUBLIC" OR item STREQUAL "PRIVATE")
      set(scope ${item})
    elseif(kind STREQUAL "QT")
      find_package(Qt6 6.4 REQUIRED COMPONENTS ${item})
      target_link_libraries(${target} ${scope} Qt6::${item})
    else()
      if(NOT item MATCHES "::" AND NOT TARGET ${item})
        message(FATAL_ERROR "${target} uses ${item}, which is not declared before it "
                            "(folders are added in layering order in the top CMakeLists.txt)")
      endif()
      target_link_libraries(${target} ${scope} ${item})
    endif()
  endforeach()
endfunction()

function(scrivel_add_library)
  cmake_parse_arguments(L "" "NAME" "USES;QT;SOURCES" ${ARGN})
  if(NOT L_NAME OR NOT L_SOURCES OR L_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "scrivel_add_library(NAME <target> USES ... [QT ...] SOURCES ...): "
                        "${ARGN}")
  endif()
  add_library(${L_NAME} STATIC ${L_SOURCES})
  _scrivel_link(${L_NAME} USES ${L_USES})
  _scrivel_link(${L_NAME} QT ${L_QT})
  scrivel_target_defaults(${L_NAME})
endfunction()

function(scrivel_add_program)
  cmake_parse_arguments(P "" "NAME" "USES;QT;SOURCES" ${ARGN})
  if(NOT P_NAME OR NOT P_SOURCES OR P_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "scrivel_add_program(NAME <target> USES ... SOURCES ...): ${ARGN}")
  endif()
  add_executable(${P_NAME} ${P_SOURCES})
  _scrivel_link(${P_NAME} USES ${P_USES})
  _scrivel_link(${P_NAME} QT ${P_QT})
  scrivel_target_defaults(${P_NAME})
endfunction()
