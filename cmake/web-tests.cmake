# The tracker's tests on synthetic views as a wasm program run by node (scripts/web-tests.sh), to compare
# the wasm build of OpenCV with the desktop's; it reads the recognition data and prints of the desktop
# build through node's own file system.
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(KIVO_WEB_TRACKER_TESTS tracking_test.cpp synthetic_views_test.cpp)
list(TRANSFORM KIVO_WEB_TRACKER_TESTS PREPEND ${CMAKE_SOURCE_DIR}/tests/platform/print_tracker/)
add_executable(kivo_web_test_platform_print_tracker ${KIVO_WEB_TRACKER_TESTS})
target_include_directories(kivo_web_test_platform_print_tracker PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(kivo_web_test_platform_print_tracker PRIVATE kivo_platform gtest_main)
target_compile_definitions(kivo_web_test_platform_print_tracker PRIVATE
  KIVO_GENERATED_CONTENT_DIR="${KIVO_NATIVE_BUILD}/content" KIVO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_options(kivo_web_test_platform_print_tracker PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=256MB -sTOTAL_STACK=8MB -sEXIT_RUNTIME=1)
