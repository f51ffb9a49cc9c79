# The Windows benchmark's yardstick (bench/run.sh): build-win/bench/minimal_win32.exe,
# static like the program, built with `cmake --build build-win --target minimal_win32`.
if(WIN32)
  add_executable(minimal_win32 WIN32 ${CMAKE_CURRENT_LIST_DIR}/minimal_win32.cpp)
  target_compile_definitions(minimal_win32 PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
  target_link_libraries(minimal_win32 PRIVATE user32 gdi32)
  target_link_options(minimal_win32 PRIVATE -static -s)
endif()
