# The Debian package: `cpack -G DEB` in a build folder (the release preset
# is the one to ship) makes kvadron_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME kvadron)
set(CPACK_PACKAGE_VENDOR Norvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sliding fifteen-tile puzzle")
set(CPACK_PACKAGE_DESCRIPTION "Квадрон (Kvadron) is the fifteen puzzle: fifteen numbered tiles and one
empty cell lie on a 4 x 4 board; slide the tiles back into order in as few
moves as you can. The ten best results are kept with the players' names.
Russian, English, Ukrainian, Belarusian and German interface.")
set(CPACK_PACKAGE_CONTACT "Norvane")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the executable links come from dpkg-shlibdeps (Qt 6 Core,
# Gui, Widgets, the C++ runtime); what it loads at run time is named here:
# Qt's X11 platform plugin, the fonts that stand in for the Windows faces,
# and Qt's translations of its own dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation, qt6-translations-l10n")

if(WIN32)
  # For Windows: a zip to unpack anywhere and an NSIS installer (makensis
  # runs on Linux too). Both hold the folder the install makes.
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_FILE_NAME kvadron-${PROJECT_VERSION}-windows-x64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Kvadron)
  # The installer's own bookkeeping key; the player's records live in
  # "SOFTWARE\Norvane\Квадрон v3.0", which the uninstaller leaves alone.
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kvadron)
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_PACKAGE_NAME "Квадрон ${PROJECT_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "Квадрон ${PROJECT_VERSION}")
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_PACKAGE_EXECUTABLES kvadron "Квадрон")
  set(CPACK_NSIS_INSTALLED_ICON_NAME kvadron.exe)
  set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/resources/kvadron.ico)
  set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/resources/kvadron.ico)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # A 64-bit installer for the 64-bit game (it runs where the game runs, and
  # under Wine's wine64 alone), and a Unicode one for the Russian names in its
  # pages, shortcuts and list of programs: CMake's own template, with the
  # target first.
  set(nsis_template ${CMAKE_ROOT}/Modules/Internal/CPack/NSIS.template.in)
  if(EXISTS ${nsis_template})
    file(READ ${nsis_template} template)
    string(SUBSTRING "${template}" 0 3 bom)  # a UTF-8 byte-order mark
    string(SUBSTRING "${template}" 3 -1 body)
    file(WRITE ${CMAKE_BINARY_DIR}/nsis/NSIS.template.in "${bom}Target amd64-unicode\n${body}")
    list(APPEND CMAKE_MODULE_PATH ${CMAKE_BINARY_DIR}/nsis)
  endif()
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
