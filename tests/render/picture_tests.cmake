# Pictures on the CPU side: PNG files, atomic writes, content paths, the picture cache and its
# preloading.
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
tandelo_test(picture_tests
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/picture_png_tests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/picture_file_tests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/picture_paths_tests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/picture_cache_tests.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/picture_preload_tests.cpp
  LIBS tandelo_picture PNG::PNG ZLIB::ZLIB)
