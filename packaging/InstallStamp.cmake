# Runs at the end of an installation: the install step of the installed tree
# (QEL_STAMP_PROGRAM, below the prefix) writes the machine-wide settings file
# QEL_STAMP_FILE with the installation time. Only an installation into its
# final place runs it; one staged under DESTDIR is a package being made,
# whose post-install step runs it on the machine it is installed on.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
# The stamp belongs in the installation folder, whatever the environment of
# the one who installs says.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=QEL_SETTINGS_DIR --unset=QEL_INSTALL_DIR
          --unset=XU_CUSTOM_ACTION_DATA "${CMAKE_INSTALL_PREFIX}/${QEL_STAMP_PROGRAM}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The installation time could not be recorded in "
                      "${CMAKE_INSTALL_PREFIX}/${QEL_STAMP_FILE} (${result})")
endif()
message(STATUS "Recorded the installation time: ${CMAKE_INSTALL_PREFIX}/${QEL_STAMP_FILE}")
# An uninstallation by the manifest removes it with the installed files.
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_PREFIX}/${QEL_STAMP_FILE}")
