# tandelo_picture: decoded pictures, the picture cache (with its preloading workers and the
# pictures it keeps packed), content/writable paths and PNG files.
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
add_library(tandelo_picture STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/picture.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/picture_cache.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/picture_preloader.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/packed_image.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/paths.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/png_decode.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/png_encode.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/atomic_file.cpp)
target_link_libraries(tandelo_picture PUBLIC tandelo_base Threads::Threads PRIVATE PNG::PNG ZLIB::ZLIB PkgConfig::LZ4)
