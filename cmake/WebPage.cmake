# The browser build's program: the page (index.html), its script (roamer.js), the WebAssembly
# (roamer.wasm) and the assets packed as one preloaded file (roamer.data), all in the build folder,
# ready for any static file server (scripts/web.sh serves it).
add_executable(roamer ${CMAKE_SOURCE_DIR}/src/app/BrowserMain.cpp)
target_link_libraries(roamer PRIVATE roamer_app nlohmann_json::nlohmann_json)
roamer_warnings(roamer)
set_target_properties(roamer PROPERTIES SUFFIX .js)

# The font the desktop finds among the system's, at the same path in the page's file system.
set(roamer_web_font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${roamer_web_font})
  message(FATAL_ERROR "The web build packs ${roamer_web_font} (Debian's fonts-dejavu-core)")
endif()
target_link_options(roamer PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sENVIRONMENT=web
  -sEXIT_RUNTIME=0
  -lidbfs.js
  "SHELL:--js-library ${CMAKE_SOURCE_DIR}/web/library.js"
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=roamer_sdl_support
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${roamer_web_font}@${roamer_web_font}"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/pre.js")
set_property(TARGET roamer APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js ${CMAKE_SOURCE_DIR}/web/library.js)
# The page is written by hand (Emscripten's page maker needs a minifier Debian lacks).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_BINARY_DIR}/index.html
  DEPENDS ${CMAKE_SOURCE_DIR}/web/index.html)
add_custom_target(roamer_page DEPENDS ${CMAKE_BINARY_DIR}/index.html)
add_dependencies(roamer roamer_page)
# A change to the assets must repack them: the data file is made at link time.
file(GLOB_RECURSE roamer_web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set_property(TARGET roamer APPEND PROPERTY LINK_DEPENDS ${roamer_web_assets})

enable_testing()
add_subdirectory(tests/web)
