# The GLES renderer, render targets, clipping and the platform layer. The tests open a headless
# window (SDL offscreen on Mesa, or EGL surfaceless) and skip when no GL context can be made.
if(TARGET tandelo_platform)
  tandelo_test(gl_tests
    SOURCES
      ${CMAKE_CURRENT_SOURCE_DIR}/gl_atlas_tests.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/gl_pixel_tests.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/gl_save_tests.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/gl_window_tests.cpp
      ${CMAKE_CURRENT_SOURCE_DIR}/gl_platform_tests.cpp
    LIBS tandelo_platform tandelo_gl)
endif()
