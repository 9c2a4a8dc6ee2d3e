# The browser build (`make web`): the game alone, compiled to WebAssembly for WebGL2. The
# libraries come from scripts/install-web-deps; `make web` passes their folder as GW_WEB_PREFIX.
set(GW_WEB_PREFIX "" CACHE PATH "the libraries built for the browser (scripts/install-web-deps)")
if(NOT GW_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DGW_WEB_PREFIX=<folder printed by scripts/install-web-deps>")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${GW_WEB_PREFIX})
# Only the libraries built for the browser, never the machine's own, also when the build
# configures itself again later.
set(ENV{PKG_CONFIG_LIBDIR} ${GW_WEB_PREFIX}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(GW_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(GW_BUILD_BENCH OFF CACHE BOOL "" FORCE)
# yaml-cpp reports a bad file by throwing, and the scene loader catches.
add_compile_options(-fexceptions)
# Its standard library offers C++20 coroutines under their experimental name (web/compat).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Only the libraries built for the browser, never the machine's own (pkg-config would add
# the system's folders through the toolchain's prefix "/").
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
add_link_options(-fexceptions)
# The renderer keeps to OpenGL ES 3.0, which is WebGL2.
add_compile_definitions(GW_GLES)

# The program for the page: the .js loader, the .wasm and the packed assets (.data) beside it.
function(gw_web_program target)
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set(platform_js ${CMAKE_SOURCE_DIR}/web/platform.js)
  set(GW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  # SHELL: keeps each option with its value (CMake drops repeated options otherwise).
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web
    "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','ENV']"
    -lopenal -lidbfs.js
    "SHELL:--pre-js ${platform_js}"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/scenes/tests"
    # The UI's font, where the game looks for a shipped one (the desktop takes the system's).
    "SHELL:--preload-file ${GW_WEB_FONT}@/assets/fonts/DejaVuSans.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets} ${platform_js})
endfunction()

# What the browser build's standard library lacks of C++20 (web/compat), ahead of its headers.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
