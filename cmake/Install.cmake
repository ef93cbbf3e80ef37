# What `cmake --install` puts on a machine, and the Debian package made of it
# with `cpack -G DEB`: the game, its menu entry, icons, store metadata with a
# screenshot, and its manual page.
include(GNUInstallDirs)

set(PRATFALL_APP_ID io.github.pratfall.Pratfall)
set(PRATFALL_HOMEPAGE "https://pratfall.github.io" CACHE STRING "the game's web page, named by the store metadata")
set(PRATFALL_SCREENSHOT_URL "${PRATFALL_HOMEPAGE}/screenshots/stage-1-1.png" CACHE STRING
  "where the installed screenshot is published; store metadata may only name a web address")
set(PRATFALL_ICON_SIZES 16 24 32 48 64 128 256)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(staged ${CMAKE_BINARY_DIR}/packaging)

# Icons: painted from the art sources at build time, like the sheets they come from.
add_subdirectory(tools/icon)
file(GLOB art_source_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/*)
set(icon_files)
foreach(size ${PRATFALL_ICON_SIZES})
  list(APPEND icon_files ${staged}/icons/${size}x${size}/apps/${PRATFALL_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND pratfall_icon ${staged}/icons ${PRATFALL_APP_ID} ${PRATFALL_ICON_SIZES}
  DEPENDS pratfall_icon ${art_source_files}
  COMMENT "Painting the hero icons"
  VERBATIM)

# The screenshot: a frame of the game itself, headless, so it is the same on every build.
# The game keeps its start-up textures to the end by design, which a leak
# checker in a sanitizer build would call a fault.
set(screenshot ${staged}/stage-1-1.png)
add_custom_command(OUTPUT ${screenshot}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:pratfall> --headless --stage 1-1-0 --input ${packaging}/screenshot.txt --updates 30 --shot 60:${screenshot}
  DEPENDS pratfall ${packaging}/screenshot.txt
  COMMENT "Taking the store screenshot"
  VERBATIM)

set(pratfall_maintainer_default "The Pratfall developers <maintainers@pratfall.example.org>")
set(PRATFALL_MAINTAINER "${pratfall_maintainer_default}" CACHE STRING "the package's Maintainer field, \"NAME <MAIL>\"")
if(NOT PRATFALL_MAINTAINER MATCHES "^[^<>]+ <[^<> @]+@[^<> @]+>$")
  message(WARNING "PRATFALL_MAINTAINER is \"NAME <MAIL>\", not \"${PRATFALL_MAINTAINER}\": using \"${pratfall_maintainer_default}\"")
  set(PRATFALL_MAINTAINER "${pratfall_maintainer_default}" CACHE STRING "the package's Maintainer field, \"NAME <MAIL>\"" FORCE)
endif()
configure_file(${packaging}/${PRATFALL_APP_ID}.metainfo.xml.in ${staged}/${PRATFALL_APP_ID}.metainfo.xml @ONLY)
configure_file(${packaging}/pratfall.6.in ${staged}/pratfall.6 @ONLY)
configure_file(${packaging}/changelog.in ${staged}/changelog @ONLY)
configure_file(${packaging}/copyright ${staged}/copyright @ONLY)

# The manual page and the changelog go compressed, as a distribution wants
# them: gzip -9, without a name or time stamp, so every build gives the same bytes.
find_program(PRATFALL_GZIP gzip REQUIRED)
set(compressed)
foreach(file pratfall.6 changelog)
  add_custom_command(OUTPUT ${staged}/${file}.gz
    COMMAND ${PRATFALL_GZIP} -9 -n -c ${staged}/${file} > ${staged}/${file}.gz
    DEPENDS ${staged}/${file}
    VERBATIM)
  list(APPEND compressed ${staged}/${file}.gz)
endforeach()
add_custom_target(package_files ALL DEPENDS ${icon_files} ${screenshot} ${compressed})

# The game goes where a distribution keeps games: /usr/games for the package
# (cmake --install --prefix /usr too); under any other prefix (/usr/local by
# default) in bin/, which every system's PATH has.
install(CODE [[
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(pratfall_program_dir games)
  else()
    set(pratfall_program_dir bin)
  endif()
]])
install(TARGETS pratfall RUNTIME DESTINATION "\${pratfall_program_dir}")
install(FILES ${packaging}/${PRATFALL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${staged}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${staged}/${PRATFALL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${screenshot} DESTINATION ${CMAKE_INSTALL_DATADIR}/pratfall/screenshots)
install(FILES ${staged}/pratfall.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${staged}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: its library dependencies are read off the binary; the
# binary is stripped, its debug symbols going to pratfall-dbgsym.
set(CPACK_PACKAGE_NAME pratfall)
set(CPACK_PACKAGE_VENDOR "The Pratfall developers")
set(CPACK_PACKAGE_CONTACT ${PRATFALL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PRATFALL_MAINTAINER})
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debug_package.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling platform game whose stages are full of traps")
set(CPACK_PACKAGE_DESCRIPTION "A small cat-like hero runs through three worlds of short stages whose
whole character lies in their traps: invisible blocks, blocks that release
enemies, floors that drop away, pipes that kill and springs that launch you
off the screen. Deterministic: runs can be recorded, replayed and compared.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PRATFALL_HOMEPAGE})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Not stripped at install: the package generator splits the debug symbols off first.
set(CPACK_STRIP_FILES OFF)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The install test installs this build tree and reads the icons with the art tools' PNG reader.
if(TARGET package_test)
  target_link_libraries(package_test PRIVATE pratfall_art_kit)
  target_compile_definitions(package_test PRIVATE PRATFALL_CMAKE="${CMAKE_COMMAND}")
  add_dependencies(package_test package_files)
endif()
