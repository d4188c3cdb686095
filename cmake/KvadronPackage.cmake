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

set(CPACK_GENERATOR DEB)
include(CPack)
