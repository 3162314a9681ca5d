# Where the programs and their module lie in each layout. The programs find
# the module from their own real path, so every path they are given is
# relative: to the build folder, or from the installed bin folder.
include(GNUInstallDirs)

# Installed names: a plain "Player" in a shared bin folder would say nothing.
set(KELVARO_INSTALLED_EDITOR kelvaro)
set(KELVARO_INSTALLED_PLAYER kelvaro-player)
set(KELVARO_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/kelvaro)
file(RELATIVE_PATH KELVARO_BIN_TO_MODULES ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${KELVARO_INSTALL_MODULEDIR})

# In the build folder: the module in lib/, and copies of the programs and
# the module without debug information in stripped/, which publishing
# carries and installing installs. The running programs are never stripped.
set(KELVARO_BUILD_MODULES lib)
set(KELVARO_BUILD_STRIPPED stripped)
set(KELVARO_STRIPPED_DIR ${PROJECT_BINARY_DIR}/${KELVARO_BUILD_STRIPPED})

function(kelvaro_stripped_copy target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KELVARO_STRIPPED_DIR}
    COMMAND ${CMAKE_OBJCOPY} --strip-debug $<TARGET_FILE:${target}>
            ${KELVARO_STRIPPED_DIR}/$<TARGET_FILE_NAME:${target}>
    VERBATIM)
endfunction()
