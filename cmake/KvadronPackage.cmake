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
# Qt's Wayland plugin, so that the game runs natively on a Wayland desktop
# (without it, Qt falls back to X11 through XWayland).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")

if(WIN32)
  # For Windows: a zip to unpack anywhere and an NSIS installer (makensis
  # runs on Linux too). Both hold the folder the install makes.
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_FILE_NAME kvadron-${PROJECT_VERSION}-windows-x64)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Kvadron)
  # The installer's entry in the list of programs (the key
  # ...\CurrentVersion\Uninstall\Kvadron) holds all it keeps; the player's
  # records live in "SOFTWARE\Norvane\Квадрон v3.0" under the current user,
  # which the uninstaller leaves alone.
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
  # The installer's script is cmake/NSIS.template.in (cmake/ is on the
  # module path CPack searches): in the player's language, asking before it
  # installs over an installed copy, and offering to start the game.
  set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
else()
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
