# Installing the game like any desktop program: `cmake --install` puts the
# program, its assets, a menu entry and an icon in the usual places under the
# prefix, and CPack makes a Debian package of the same files.
include(GNUInstallDirs)

set(ROAMER_PROGRAM_NAME open-lane-roamer)
set(ROAMER_INSTALL_ASSETS ${CMAKE_INSTALL_DATADIR}/${ROAMER_PROGRAM_NAME}/assets)

# The program looks for its assets relative to its own folder (AssetsFolder.h),
# so the installed tree works under any prefix, a scratch folder included.
file(RELATIVE_PATH roamer_installed_assets ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${ROAMER_INSTALL_ASSETS})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/AssetsFolder.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             ROAMER_INSTALLED_ASSETS="${roamer_installed_assets}")
# ... and, for developers, in the build tree's assets next to the program
# (in a build inside the checkout, the program already sits beside them).
if(NOT CMAKE_BINARY_DIR STREQUAL CMAKE_SOURCE_DIR)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/assets ${CMAKE_BINARY_DIR}/assets SYMBOLIC)
endif()

# The icon is drawn by a small program at build time, so no picture is
# committed and every build makes the same one.
add_executable(roamer_make_icon ${CMAKE_SOURCE_DIR}/tools/icon/make_icon.cpp)
target_link_libraries(roamer_make_icon PRIVATE PkgConfig::STB)
roamer_warnings(roamer_make_icon)
set(roamer_icon_sizes 16 24 32 48 64 128 256 512)
set(roamer_icon_dir ${CMAKE_BINARY_DIR}/icons)
set(roamer_icons)
foreach(size ${roamer_icon_sizes})
  list(APPEND roamer_icons ${roamer_icon_dir}/${size}x${size}/apps/${ROAMER_PROGRAM_NAME}.png)
endforeach()
add_custom_command(OUTPUT ${roamer_icons}
  COMMAND roamer_make_icon ${roamer_icon_dir} ${roamer_icon_sizes}
  DEPENDS roamer_make_icon
  COMMENT "Drawing the game's icon")
add_custom_target(roamer_icons ALL DEPENDS ${roamer_icons})

# The build tree's program is `roamer`; installed, it takes the package's name,
# as a desktop's menu entry and a player's shell expect.
install(PROGRAMS $<TARGET_FILE:roamer> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${ROAMER_PROGRAM_NAME})
# A renamed program is not a target, so `--strip` (and CPack's stripping) would pass it by.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${ROAMER_PROGRAM_NAME}\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${ROAMER_INSTALL_ASSETS})
install(FILES ${CMAKE_SOURCE_DIR}/cmake/${ROAMER_PROGRAM_NAME}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${roamer_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        FILES_MATCHING PATTERN "*.png")

# The Debian package: `cpack` in a build folder, or scripts/package.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ROAMER_PROGRAM_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "open-world car game: taxi fares, parking quests, tuning")
set(CPACK_PACKAGE_DESCRIPTION
    "Drive a car of your own through a city with traffic, traffic lights and pedestrians, earn credits with taxi fares and parking quests, and spend them on cars, tuning parts, houses and maps.")
set(CPACK_PACKAGE_CONTACT "Open Lane Roamer developers")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the packages of the shared libraries the program links
# (SDL2, Bullet, epoxy, the C++ runtime, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL and epoxy open the OpenGL and EGL drivers at run time, so no linked
# library names them: without these a minimal system has no GL to start with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
