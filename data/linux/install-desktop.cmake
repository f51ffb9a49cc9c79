# Run by `cmake --install`: writes the desktop entry with the launcher's full
# path under the prefix chosen at install time, and installs it.
set(launcher "${CMAKE_INSTALL_PREFIX}/bin/prtintwise")
# Desktop Entry quoting: a path with a reserved character is put in double
# quotes with " ` $ \ escaped; then the value itself escapes \ and %.
if(launcher MATCHES "[^A-Za-z0-9/._+-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" quoted "${launcher}")
  set(quoted "\"${quoted}\"")
else()
  set(quoted "${launcher}")
endif()
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" PRT_EXEC "${quoted}")
configure_file("${PRT_DESKTOP_IN}" "${PRT_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE FILES "${PRT_DESKTOP_OUT}")
