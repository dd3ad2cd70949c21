# The Linux release: what `cmake --install` puts under the prefix, and the
# Debian package that CPack makes of it (`cpack -G DEB`, run by
# scripts/package). The Windows zip is put together by scripts/package from
# the cross build.
#
# The icon's PNG sizes (rsvg-convert, librsvg2-bin) and the man pages
# (help2man, from the programs' own --help) are made at build time; without
# those tools the build goes on without them and says so.
include(GNUInstallDirs)
# `cpack` installs what scripts/package built (the programs and
# tarnwick_package_files), without building every test first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
# The package's name, not the project's, names its documentation folder.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)

set(TARNWICK_APP_ID org.tarnwick.Tarnwick)
# The day this version was released, for the Debian changelog.
set(TARNWICK_RELEASE_DAY "Sun, 13 Dec 2026")
set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")
set(packaging_out "${CMAKE_BINARY_DIR}/packaging")

set(installed_programs tarnwick-cli)
if(TARNWICK_BUILD_QT)
  list(APPEND installed_programs tarnwick)
endif()
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The desktop entry also marks PREFIX/bin as an installed program's folder
# (src/shell/program_folder_linux.hpp).
install(FILES "${packaging_dir}/linux/${TARNWICK_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${packaging_dir}/linux/${TARNWICK_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${packaging_dir}/tarnwick.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TARNWICK_APP_ID}.svg)
install(FILES "${packaging_dir}/linux/tarnwick-cli.bash"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tarnwick-cli)
install(FILES "${packaging_dir}/linux/copyright" DESTINATION ${doc_dir})

# A package that is its own upstream carries its changelog as changelog.gz,
# in Debian's format.
file(CONFIGURE OUTPUT "${packaging_out}/changelog" CONTENT [=[
tarnwick (@PROJECT_VERSION@) unstable; urgency=medium

  * Release @PROJECT_VERSION@; CHANGELOG.md in the source tells what changed.

 -- The Tarnwick developers <tarnwick@example.org>  @TARNWICK_RELEASE_DAY@ 00:00:00 +0000
]=] @ONLY)
add_custom_command(OUTPUT "${packaging_out}/changelog.gz"
  COMMAND gzip -9 -n -c "${packaging_out}/changelog" > "${packaging_out}/changelog.gz"
  DEPENDS "${packaging_out}/changelog" VERBATIM)
set(package_files "${packaging_out}/changelog.gz")
install(FILES "${packaging_out}/changelog.gz" DESTINATION ${doc_dir})

find_program(TARNWICK_RSVG_CONVERT rsvg-convert)
if(TARNWICK_RSVG_CONVERT)
  foreach(size 16 24 32 48 64 128 256)
    set(png "${packaging_out}/icons/${size}/${TARNWICK_APP_ID}.png")
    add_custom_command(OUTPUT "${png}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${packaging_out}/icons/${size}"
      COMMAND "${TARNWICK_RSVG_CONVERT}" -w ${size} -h ${size} -o "${png}" "${packaging_dir}/tarnwick.svg"
      DEPENDS "${packaging_dir}/tarnwick.svg" VERBATIM)
    list(APPEND package_files "${png}")
    install(FILES "${png}" DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert (librsvg2-bin) not found: the icon's PNG sizes are not made")
endif()

find_program(TARNWICK_HELP2MAN help2man)
if(TARNWICK_HELP2MAN)
  set(man_tarnwick "the Linux window of Tarnwick, the San12 parameter editor")
  set(man_tarnwick-cli "Tarnwick, the San12 parameter editor, on the command line")
  foreach(program ${installed_programs})
    set(page "${packaging_out}/man/${program}.1.gz")
    add_custom_command(OUTPUT "${page}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${packaging_out}/man"
      COMMAND ${CMAKE_COMMAND} "-DPROGRAM=$<TARGET_FILE:${program}>" "-DNAME=${man_${program}}"
              "-DINCLUDE=${packaging_dir}/man/${program}.h2m"
              "-DDESKTOP_ENTRY=${packaging_dir}/linux/${TARNWICK_APP_ID}.desktop"
              "-DSTAGE=${packaging_out}/man-stage-${program}" "-DOUTPUT=${page}"
              -P "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
      DEPENDS ${program} "${packaging_dir}/man/${program}.h2m" "${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake"
      VERBATIM)
    list(APPEND package_files "${page}")
    install(FILES "${page}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endforeach()
else()
  message(STATUS "help2man not found: the man pages are not made")
endif()

# Everything the package holds besides the programs.
add_custom_target(tarnwick_package_files ALL DEPENDS ${package_files})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR "The Tarnwick developers")
set(CPACK_PACKAGE_CONTACT "The Tarnwick developers <tarnwick@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the tuning values of the game San12")
set(CPACK_PACKAGE_DESCRIPTION "Tarnwick edits the 473 global tuning values of the game San12, kept in
its file AdjustParam.dat: in the file, or live in the memory of the running
game under Wine or Proton. Names and comments come from the player's
San12.ini. This package holds the window (tarnwick) and the command line
(tarnwick-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "games" is for games themselves, installed in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies are what dpkg-shlibdeps finds the programs linked against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The list's font: Chinese characters exactly two columns wide.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-noto-cjk)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
