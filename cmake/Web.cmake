# The browser build's libraries, as targets of the same names the desktop's find_package and
# pkg_check_modules calls give, so every library's link line stays as it is. SDL2 and Bullet come
# from Debian's source packages built with Emscripten by scripts/web-deps.sh; the header-only
# libraries are Debian's own headers, reached through links in the same prefix so that the rest of
# /usr/include (the desktop's C library) never mixes with Emscripten's.
set(ROAMER_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/prefix CACHE PATH
    "Where scripts/web-deps.sh put the libraries built for the browser")
if(NOT EXISTS ${ROAMER_WEB_DEPS}/lib/libSDL2.a OR NOT EXISTS ${ROAMER_WEB_DEPS}/imgui/imgui.cpp)
  message(FATAL_ERROR "The web build's libraries are missing from ${ROAMER_WEB_DEPS}: "
                      "run `bash scripts/web-deps.sh` (bash scripts/web.sh does)")
endif()
set(web_include ${ROAMER_WEB_DEPS}/include)
# The glTF reader is one header, linked into the same prefix.
set(TINYGLTF_INCLUDE_DIR ${web_include})

# The game catches exceptions (a damaged save, a failed write) and must in the browser too;
# Emscripten's default would abort at the first throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(roamer_web_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${web_include})
endfunction()

roamer_web_interface(nlohmann_json::nlohmann_json)
roamer_web_interface(glm::glm)
roamer_web_interface(CLI11::CLI11)
roamer_web_interface(fmt::fmt)
set_property(TARGET fmt::fmt PROPERTY INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY)
roamer_web_interface(spdlog::spdlog)
set_property(TARGET spdlog::spdlog PROPERTY INTERFACE_COMPILE_DEFINITIONS SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)

add_library(SDL2::SDL2 STATIC IMPORTED GLOBAL)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${ROAMER_WEB_DEPS}/lib/libSDL2.a
                                            INTERFACE_INCLUDE_DIRECTORIES ${web_include})

# Double precision, as the desktop's bullet-float64.
add_library(PkgConfig::BULLET INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${web_include}/bullet
  INTERFACE_COMPILE_DEFINITIONS BT_USE_DOUBLE_PRECISION
  INTERFACE_LINK_LIBRARIES
    "${ROAMER_WEB_DEPS}/lib/libBulletDynamics-float64.a;${ROAMER_WEB_DEPS}/lib/libBulletCollision-float64.a;${ROAMER_WEB_DEPS}/lib/libLinearMath-float64.a")

# Dear ImGui is compiled with the game; its OpenGL 3 backend picks its WebGL 2 (GLSL ES 3.00) mode
# by itself under Emscripten.
set(imgui_dir ${ROAMER_WEB_DEPS}/imgui)
add_library(roamer_web_imgui STATIC ${imgui_dir}/imgui.cpp ${imgui_dir}/imgui_draw.cpp
            ${imgui_dir}/imgui_tables.cpp ${imgui_dir}/imgui_widgets.cpp
            ${imgui_dir}/backends/imgui_impl_opengl3.cpp)
target_include_directories(roamer_web_imgui PUBLIC ${imgui_dir})
# WebGL 2, not the WebGL 1 its Emscripten default aims at.
target_compile_definitions(roamer_web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
add_library(PkgConfig::IMGUI ALIAS roamer_web_imgui)

# WebGL 2 is OpenGL ES 3.0, which has every call the renderer makes; a one-line header stands in
# for the desktop's GL loader.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::EPOXY PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/web/include)

# Debian's stb is a compiled library; here its used parts are compiled with the game.
add_library(roamer_web_stb STATIC ${CMAKE_SOURCE_DIR}/web/stb.cpp)
target_include_directories(roamer_web_stb PUBLIC ${web_include}/stb)
add_library(PkgConfig::STB ALIAS roamer_web_stb)
