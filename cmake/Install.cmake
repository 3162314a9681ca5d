# Installing and packaging: both programs and the media module without
# debug information (the build's stripped copies), the desktop entries,
# the icons and the file kinds the programs own.
set(R ${PROJECT_SOURCE_DIR}/resources)

install(PROGRAMS ${KELVARO_STRIPPED_DIR}/Kelvaro DESTINATION ${CMAKE_INSTALL_BINDIR}
  RENAME ${KELVARO_INSTALLED_EDITOR})
install(PROGRAMS ${KELVARO_STRIPPED_DIR}/Player DESTINATION ${CMAKE_INSTALL_BINDIR}
  RENAME ${KELVARO_INSTALLED_PLAYER})
install(FILES ${KELVARO_STRIPPED_DIR}/libkelvaro-media.so DESTINATION ${KELVARO_INSTALL_MODULEDIR})

install(FILES ${R}/desktop/kelvaro-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kelvaro.xml)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${R}/icons/${size}/kelvaro.png ${R}/icons/${size}/kelvaro-player.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The entries name the programs by their path in the prefix installed to,
# known only when installing: "cmake --install --prefix" may choose another.
# Both open stories; with no choice of the user's the desktop takes the
# entry whose name sorts first (update-desktop-database sorts them), which
# "kelvaro" is, before "kelvaro.player".
foreach(entry IN ITEMS kelvaro kelvaro.player)
  install(CODE "
    set(KELVARO_BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    configure_file(\"${R}/desktop/${entry}.desktop.in\" \"${PROJECT_BINARY_DIR}/desktop/${entry}.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
      TYPE FILE FILES \"${PROJECT_BINARY_DIR}/desktop/${entry}.desktop\")")
endforeach()

# A plain install brings the desktop's caches up to date itself, when their
# tools are there; a package (DESTDIR set) leaves that to the system's
# triggers.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
    set(share \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
    find_program(update_mime update-mime-database)
    if(update_mime)
      execute_process(COMMAND \${update_mime} \"\${share}/mime\")
    endif()
    find_program(update_desktop update-desktop-database)
    if(update_desktop)
      execute_process(COMMAND \${update_desktop} -q \"\${share}/applications\")
    endif()
    find_program(update_icons gtk-update-icon-cache)
    if(update_icons AND EXISTS \"\${share}/icons/hicolor/index.theme\")
      execute_process(COMMAND \${update_icons} -q -t \"\${share}/icons/hicolor\")
    endif()
  endif()")

# cpack -G DEB in the build folder. The libraries the programs and the
# module link come from dpkg-shlibdeps; what is only loaded at run time
# (SDL, Qt's platform plugins, espeak-ng's voices, the fonts) is named.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Kelvaro developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "authoring tool for animated, talking picture stories")
# Installed under DESTDIR, so that the entries name the programs where the
# package puts them and the caches are left to the system.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Kelvaro developers <maintainers@kelvaro.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libsdl2-2.0-0, qt6-qpa-plugins, espeak-ng-data, fonts-dejavu-core, fonts-liberation2, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Kelvaro makes stories of pictures, strokes, styled text read aloud with the
spoken words highlighted, sounds, speech, movies, pauses and page
transitions, played one after another on a page; it prints them and
publishes them in a folder with their player.

The Player (kelvaro-player) opens and plays the finished stories.")
include(CPack)
