# What an installed game needs beyond the executable and languages.ini: the
# licence (the licence window points to it), and on Linux the icon in the
# hicolor theme, the desktop entry and the AppStream metadata, so that menus
# and software centres show the game.
include(GNUInstallDirs)

if(WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME LICENSE.txt)
else()
  # Where Debian keeps every package's licence.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
endif()

if(UNIX AND NOT APPLE)
  set(icons ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/kvadron.svg DESTINATION ${icons}/scalable/apps)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/kvadron-${size}.png
            DESTINATION ${icons}/${size}x${size}/apps RENAME kvadron.png)
  endforeach()
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${KVADRON_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/${KVADRON_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
