# Toolchain for the Windows cross-build with Debian's mingw-w64 (64-bit, POSIX
# threads), against the Qt that tools/build-qt-mingw.sh makes: its prefix
# comes from KVADRON_QT_MINGW (a cache or environment variable) or, when
# neither is set, from the script itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT KVADRON_QT_MINGW)
  if(DEFINED ENV{KVADRON_QT_MINGW})
    set(KVADRON_QT_MINGW "$ENV{KVADRON_QT_MINGW}")
  else()
    execute_process(COMMAND "${CMAKE_CURRENT_LIST_DIR}/build-qt-mingw.sh" --print-prefix
                    OUTPUT_VARIABLE KVADRON_QT_MINGW OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  set(KVADRON_QT_MINGW "${KVADRON_QT_MINGW}" CACHE PATH "Qt for mingw (tools/build-qt-mingw.sh)")
endif()
# try_compile projects see the same Qt.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KVADRON_QT_MINGW)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${KVADRON_QT_MINGW}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Qt's build tools (moc, rcc) are the Linux Qt's, of the same version.
set(QT_HOST_PATH /usr)
execute_process(COMMAND gcc -print-multiarch OUTPUT_VARIABLE _kvadron_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${_kvadron_multiarch}/cmake)
# How ctest runs the programs (tools/test-windows.sh sets up the prefix).
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
