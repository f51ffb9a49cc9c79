# The Windows benchmark's yardstick (bench/run.sh): build-win/bench/minimal_win32.exe,
# built with `cmake --build build-win --target minimal_win32`. Static like the
# program, and with the program's application manifest (as app/ configures
# it): the same controls are then the same code (common controls 6), and only
# the program's own work differs.
if(WIN32)
  set(minimal_rc ${CMAKE_CURRENT_BINARY_DIR}/minimal_win32.rc)
  file(WRITE ${minimal_rc} "1 24 \"${CMAKE_BINARY_DIR}/app/PRTintwise.manifest\"\n")
  add_executable(minimal_win32 WIN32 ${CMAKE_CURRENT_LIST_DIR}/minimal_win32.cpp ${minimal_rc})
  target_compile_definitions(minimal_win32 PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
  target_link_libraries(minimal_win32 PRIVATE user32 gdi32)
  target_link_options(minimal_win32 PRIVATE -static -s)
endif()
