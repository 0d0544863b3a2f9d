# scrivel_warnings: the warnings and the Qt cast guards every product library
# compiles with. Link it PRIVATE to your library:
#
#   target_link_libraries(net PRIVATE scrivel_warnings)
#
# The QT_NO_CAST_* definitions keep the GBK boundary honest: no text becomes
# bytes or bytes text without an explicit, named conversion.
# SCRIVEL_WERROR=ON (CI) turns every warning into an error.
option(SCRIVEL_WERROR "Treat compiler warnings as errors" OFF)

add_library(scrivel_warnings INTERFACE)
target_compile_options(scrivel_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Woverloaded-virtual -Wnon-virtual-dtor -Wold-style-cast
  $<$<BOOL:${SCRIVEL_WERROR}>:-Werror>)
target_compile_definitions(scrivel_warnings INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CAST_FROM_BYTEARRAY)
