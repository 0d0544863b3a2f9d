# scrivel_warnings: the warnings every library, program and test compiles with,
# and Qt API deprecated up to the version we build with (Debian 12: Qt 6.4)
# switched off. Qt 6.4 reads the older name of that switch,
# QT_DISABLE_DEPRECATED_BEFORE, with the same meaning ("deprecated in 6.4 or
# earlier"); later versions read QT_DISABLE_DEPRECATED_UP_TO.
# SCRIVEL_WERROR=ON (CI) turns every warning into an error.
#
# scrivel_text_guards: the Qt cast guards of the program's own code. They keep
# the GBK boundary honest: no text becomes bytes or bytes text without an
# explicit, named conversion. Tests go without them: their literals are data
# compared with what the program made (QCOMPARE(text, "提 示：")).
#
# scrivel_add_library, scrivel_add_program (cmake/ScrivelLibrary.cmake) link
# both; scrivel_add_test (cmake/ScrivelTest.cmake) links scrivel_warnings.
option(SCRIVEL_WERROR "Treat compiler warnings as errors" OFF)

add_library(scrivel_warnings INTERFACE)
target_compile_options(scrivel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor -Wold-style-cast
  $<$<BOOL:${SCRIVEL_WERROR}>:-Werror>)
target_compile_definitions(scrivel_warnings INTERFACE
  QT_DISABLE_DEPRECATED_UP_TO=0x060400 QT_DISABLE_DEPRECATED_BEFORE=0x060400)

add_library(scrivel_text_guards INTERFACE)
target_compile_definitions(scrivel_text_guards INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
