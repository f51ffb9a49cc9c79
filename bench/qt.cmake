# The Qt backend's benchmark: one full keystroke chain on the real widgets,
# offscreen (Google Benchmark, Debian's libbenchmark-dev).
if(PRT_BUILD_QT AND NOT PRT_FUZZ AND TARGET prt_rules AND TARGET prt_qt)
  find_package(benchmark QUIET)
  if(benchmark_FOUND)
    add_executable(qt_keystroke_bench ${CMAKE_CURRENT_LIST_DIR}/qt_keystroke_bench.cpp)
    target_link_libraries(qt_keystroke_bench PRIVATE prt_rules prt_qt Qt6::Test benchmark::benchmark)
    set_target_properties(qt_keystroke_bench PROPERTIES AUTOMOC OFF)
  else()
    message(STATUS "bench: Google Benchmark not found; qt_keystroke_bench not built")
  endif()
endif()

# The eyedropper's magnifier latency on a private Xvfb (bench/eyedropper_bench.sh).
if(PRT_BUILD_QT AND NOT PRT_FUZZ AND TARGET prt_forms)
  add_executable(magnifier_latency ${CMAKE_CURRENT_LIST_DIR}/magnifier_latency.cpp)
  target_link_libraries(magnifier_latency PRIVATE prt_forms xcb)
endif()
