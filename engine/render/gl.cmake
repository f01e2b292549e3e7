# tandelo_gl: the GLES 3 renderer, render targets, stencil clipping and screenshots.
pkg_check_modules(GLESV2 REQUIRED IMPORTED_TARGET glesv2)
add_library(tandelo_gl STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/atlas_packer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/gl_shaders.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/gl_textures.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/gpu_memory.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/gl_renderer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/render_target.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/async_image_writer.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/clipping_node.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/screenshot.cpp)
target_link_libraries(tandelo_gl PUBLIC tandelo_core tandelo_picture PkgConfig::GLESV2 Threads::Threads)
