# cmake -P cmake/ManPage.cmake: writes the man page OUTPUT (gzipped) for
# PROGRAM from its own --help and --version, with help2man.
#
# The program is run as installed (PREFIX/bin beside the desktop entry) with
# a configuration folder of its own, so that its help names the per-user
# San12.ini; that folder is then written as $XDG_CONFIG_HOME, and the note
# that the file is missing now (true only of the throw-away folder) is left
# out.
#
# Variables: PROGRAM, NAME (the page's one-line description), INCLUDE (a
# help2man include file), DESKTOP_ENTRY, STAGE (a work folder), OUTPUT.
file(REMOVE_RECURSE "${STAGE}")
get_filename_component(program_name "${PROGRAM}" NAME)
get_filename_component(entry_name "${DESKTOP_ENTRY}" NAME)
file(MAKE_DIRECTORY "${STAGE}/usr/bin" "${STAGE}/usr/share/applications" "${STAGE}/wrap"
     "${STAGE}/config")
file(COPY "${PROGRAM}" DESTINATION "${STAGE}/usr/bin")
file(COPY "${DESKTOP_ENTRY}" DESTINATION "${STAGE}/usr/share/applications")
# help2man names the page after the program it runs: a wrapper of the same name.
file(WRITE "${STAGE}/wrap/${program_name}" "#!/bin/sh
XDG_CONFIG_HOME='${STAGE}/config' '${STAGE}/usr/bin/${program_name}' \"$@\" |
  sed -e 's|${STAGE}/config|$XDG_CONFIG_HOME|g' -e '/(missing now: /d'
")
file(CHMOD "${STAGE}/wrap/${program_name}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
get_filename_component(page "${OUTPUT}" NAME_WLE)
execute_process(
  COMMAND help2man --no-info --section=1 "--name=${NAME}" "--include=${INCLUDE}"
          "--output=${STAGE}/${page}" "${STAGE}/wrap/${program_name}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${program_name}")
endif()
# Maximum compression and no name or time stamp, as Debian's policy asks.
execute_process(COMMAND gzip -9 -n -f "${STAGE}/${page}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${page}")
endif()
file(RENAME "${STAGE}/${page}.gz" "${OUTPUT}")
