# Runs during the installation: writes the menu entry and the thumbnailer
# entry with the full paths of the installed launcher and thumbnailer, and
# installs them. The variables QEL_ENTRY_* and QEL_INSTALL_* come from the
# install rules (packaging/CMakeLists.txt).

# An Exec key's argument: quoted, with the characters a quoted argument
# escapes, and then the string value's own escape of the backslash.
function(qel_exec_argument path out)
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${path}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(${out} "\"${quoted}\"" PARENT_SCOPE)
endfunction()

function(qel_string_value text out)
  string(REPLACE "\\" "\\\\" escaped "${text}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

# Installations into different places may run at once (a package being made
# while the tree is installed): each writes its entries in a folder of its own.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(work "${QEL_ENTRY_WORK_FOLDER}/${destination}")

qel_string_value("${CMAKE_INSTALL_PREFIX}/${QEL_INSTALL_BINDIR}/QELTobbinV2" QEL_PROGRAM_PATH)
qel_exec_argument("${CMAKE_INSTALL_PREFIX}/${QEL_INSTALL_BINDIR}/QELTobbinV2" QEL_PROGRAM_COMMAND)
qel_string_value("${CMAKE_INSTALL_PREFIX}/${QEL_INSTALL_FOLDER}/qel-thumbnailer"
                 QEL_THUMBNAILER_PATH)
qel_exec_argument("${CMAKE_INSTALL_PREFIX}/${QEL_INSTALL_FOLDER}/qel-thumbnailer"
                  QEL_THUMBNAILER_COMMAND)
configure_file("${QEL_ENTRY_TEMPLATES}/QELTobbinV2.desktop.in" "${work}/QELTobbinV2.desktop" @ONLY)
configure_file("${QEL_ENTRY_TEMPLATES}/qeltobbin.thumbnailer.in" "${work}/qeltobbin.thumbnailer"
               @ONLY)

file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QEL_INSTALL_DATADIR}/applications" TYPE FILE
     FILES "${work}/QELTobbinV2.desktop")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${QEL_INSTALL_DATADIR}/thumbnailers" TYPE FILE
     FILES "${work}/qeltobbin.thumbnailer")
