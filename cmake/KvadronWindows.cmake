# What kvadron.exe needs beside itself on Windows, in the build folder (so the
# game and its tests run there, under Wine too) and in the install (the zip
# and the installer): Qt's DLLs (shared, so the LGPL's terms are met by
# replaceable DLLs), the windows platform plugin and the windowsvista style,
# the mingw runtime DLLs (stripped), the Liberation fonts the windows use,
# Qt's translations, and the licences of all of them.
set(bin ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

set(KVADRON_FONT_DIR /usr/share/fonts/truetype/liberation CACHE PATH
    "Folder of the Liberation fonts (1.x, with Sans Narrow) the Windows program ships")
set(kvadron_fonts LiberationSans-Regular.ttf LiberationSans-Bold.ttf LiberationSansNarrow-Regular.ttf
                  LiberationSansNarrow-Bold.ttf LiberationSerif-Regular.ttf LiberationSerif-Bold.ttf)

# --- Build folder ---------------------------------------------------------------
set(copies)
macro(kvadron_copy source destination)
  list(APPEND copies COMMAND ${CMAKE_COMMAND} -E make_directory ${bin}/${destination}
       COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${bin}/${destination}/)
endmacro()
set(qt_modules Core Gui Widgets)
if(KVADRON_TESTS)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  list(APPEND qt_modules Test)
endif()
foreach(module ${qt_modules})
  kvadron_copy($<TARGET_FILE:Qt6::${module}> .)
endforeach()
# The offscreen and minimal platforms serve the tests only.
foreach(plugin QWindowsIntegrationPlugin QOffscreenIntegrationPlugin QMinimalIntegrationPlugin)
  kvadron_copy($<TARGET_FILE:Qt6::${plugin}> platforms)
endforeach()
kvadron_copy($<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> styles)

set(font_files)
foreach(font ${kvadron_fonts})
  if(EXISTS ${KVADRON_FONT_DIR}/${font})
    kvadron_copy(${KVADRON_FONT_DIR}/${font} fonts)
    list(APPEND font_files ${KVADRON_FONT_DIR}/${font})
  else()
    message(WARNING "${KVADRON_FONT_DIR}/${font} is missing: the windows fall back to the system's fonts")
  endif()
endforeach()

# Qt's own texts (colour dialog, message boxes) in each language the shipped
# language file names a locale for, from the host's Qt translations (the
# same Qt version); qt_translations.cpp looks in translations/ first.
set(KVADRON_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Qt's translations (.qm) the Windows program ships")
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/languages.ini locale_lines REGEX "^locale=")
set(translation_files)
foreach(line ${locale_lines})
  string(REGEX REPLACE "^locale=([A-Za-z_]+).*" "\\1" locale "${line}")
  set(qm ${KVADRON_QT_TRANSLATIONS}/qtbase_${locale}.qm)
  if(EXISTS ${qm})
    kvadron_copy(${qm} translations)
    list(APPEND translation_files ${qm})
  endif()
endforeach()

# The GCC and C++ runtimes and winpthread, as the compiler knows them; a
# compiler that names none (not mingw) needs none here.
set(runtime_dlls)
if(MINGW)
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${found}" AND EXISTS "${found}")
      list(APPEND copies COMMAND ${CMAKE_STRIP} --strip-unneeded -o ${bin}/${dll} ${found})
      list(APPEND runtime_dlls ${bin}/${dll})
    endif()
  endforeach()
endif()

add_custom_target(windows_runtime ALL ${copies} VERBATIM
                  COMMENT "Qt, the runtime DLLs and the fonts beside the programs")

# --- Licences of what the program carries ----------------------------------------
set(licenses ${CMAKE_BINARY_DIR}/licenses)
file(MAKE_DIRECTORY ${licenses})
set(license_files)
macro(kvadron_license source name)
  if(EXISTS "${source}")
    configure_file("${source}" ${licenses}/${name} COPYONLY)
    list(APPEND license_files ${licenses}/${name})
  endif()
endmacro()
macro(kvadron_version package variable)
  execute_process(COMMAND dpkg-query -W -f=\${Version} ${package} OUTPUT_VARIABLE ${variable}
                  ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT ${variable})
    set(${variable} "(not known to this build)")
  endif()
endmacro()
# Qt: built by tools/build-qt-mingw.sh, which keeps the source package's licences.
get_filename_component(qt_prefix "${Qt6_DIR}/../../.." ABSOLUTE)
kvadron_license(${qt_prefix}/licenses/LGPL-3.0-only.txt Qt-LGPL-3.0.txt)
kvadron_license(${qt_prefix}/licenses/GPL-3.0-only.txt GPL-3.0.txt)
kvadron_license(${qt_prefix}/licenses/debian-copyright.txt Qt-copyright.txt)
kvadron_license(/usr/share/doc/gcc-mingw-w64-base/copyright gcc-runtime-copyright.txt)
kvadron_license(/usr/share/doc/mingw-w64-x86-64-dev/copyright mingw-w64-copyright.txt)
if(translation_files)
  kvadron_license(/usr/share/doc/qt6-translations-l10n/copyright Qt-translations-copyright.txt)
endif()
if(font_files)
  kvadron_license(/usr/share/doc/fonts-liberation/copyright Liberation-fonts-copyright.txt)
  kvadron_license(/usr/share/common-licenses/GPL-2 GPL-2.0.txt)
endif()
kvadron_version(qt6-base-dev KVADRON_QT_DEBIAN_VERSION)
kvadron_version(g++-mingw-w64-x86-64-posix KVADRON_GCC_DEBIAN_VERSION)
kvadron_version(mingw-w64-x86-64-dev KVADRON_MINGW_DEBIAN_VERSION)
kvadron_version(fonts-liberation KVADRON_FONTS_DEBIAN_VERSION)
kvadron_version(qt6-translations-l10n KVADRON_QT_TRANSLATIONS_DEBIAN_VERSION)
set(KVADRON_QT_VERSION ${Qt6_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/THIRD-PARTY.txt.in ${CMAKE_BINARY_DIR}/THIRD-PARTY.txt @ONLY)

# --- Install: the zip and the installer -------------------------------------------
install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> ${runtime_dlls}
        DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
install(FILES ${font_files} DESTINATION ${CMAKE_INSTALL_BINDIR}/fonts)
install(FILES ${translation_files} DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
install(FILES ${license_files} DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)
install(FILES ${CMAKE_BINARY_DIR}/THIRD-PARTY.txt DESTINATION ${CMAKE_INSTALL_BINDIR})
