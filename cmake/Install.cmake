# Install layout. The programs look for their catalogues and the help page
# beside their real path, so they live together in lib/tilor/ and bin/ only
# holds relative symbolic links to them:
#
#   bin/Tilor -> ../lib/tilor/Tilor        lib/tilor/languages/Tilor.<code>.po
#   bin/tilor-cli -> ../lib/tilor/tilor-cli lib/tilor/help/index[.<code>].html
#                                          lib/tilor/libtilor-i18n*.so, tilor-map.so,
#                                          tilor-cli-gis.so
#
# plus the desktop entry, the icons and the AppStream metainfo under share/,
# and the manual pages, the bash completion, the changelog and the copyright
# file (cmake/UserDocs.cmake).
# Included at the end of the top-level CMakeLists.txt, once every target exists.

set(TILOR_INSTALL_LIBEXEC lib/tilor)
set(TILOR_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

set(tilor_programs Tilor tilor-cli)

install(TARGETS ${tilor_programs} RUNTIME DESTINATION ${TILOR_INSTALL_LIBEXEC})
# The programs' own libraries and the modules lie beside them (RUNPATH $ORIGIN).
install(TARGETS i18n_core i18n tilor_map_module tilor_cli_module LIBRARY DESTINATION ${TILOR_INSTALL_LIBEXEC})

# The links are made in the build tree and installed as links (file(INSTALL)
# copies a symbolic link as a link), so DESTDIR and CPack staging need no code.
set(tilor_link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${tilor_link_dir})
foreach(program ${tilor_programs})
  file(CREATE_LINK ../${TILOR_INSTALL_LIBEXEC}/${program} ${tilor_link_dir}/${program} SYMBOLIC)
  install(FILES ${tilor_link_dir}/${program} DESTINATION bin)
endforeach()

install(FILES ${TILOR_CATALOGUES} DESTINATION ${TILOR_INSTALL_LIBEXEC}/languages)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/app/help/ DESTINATION ${TILOR_INSTALL_LIBEXEC}/help)

install(FILES ${TILOR_PACKAGING_DIR}/tilor.desktop DESTINATION share/applications)
# The metainfo takes its release version and date from the build (see the top-level CMakeLists.txt).
set(TILOR_METAINFO ${CMAKE_BINARY_DIR}/packaging/io.github.tilor.Tilor.metainfo.xml)
configure_file(${TILOR_PACKAGING_DIR}/io.github.tilor.Tilor.metainfo.xml.in ${TILOR_METAINFO} @ONLY)
install(FILES ${TILOR_METAINFO} DESTINATION share/metainfo)
if(TILOR_BUILD_TESTS)
  find_program(TILOR_APPSTREAMCLI appstreamcli)
  if(TILOR_APPSTREAMCLI)
    add_test(NAME packaging/metainfo_is_valid
             COMMAND ${TILOR_APPSTREAMCLI} validate --no-net ${TILOR_METAINFO})
  endif()
endif()
install(FILES ${TILOR_PACKAGING_DIR}/tilor.svg DESTINATION share/icons/hicolor/scalable/apps)

# Bitmap icons are rendered from the SVG with rsvg-convert (librsvg2-bin).
find_program(TILOR_RSVG_CONVERT rsvg-convert)
if(TILOR_RSVG_CONVERT)
  set(tilor_icon_files "")
  foreach(size 16 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tilor.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${TILOR_RSVG_CONVERT} -w ${size} -h ${size} -f png -o ${png} ${TILOR_PACKAGING_DIR}/tilor.svg
      DEPENDS ${TILOR_PACKAGING_DIR}/tilor.svg
      COMMENT "Rendering the ${size}x${size} icon")
    list(APPEND tilor_icon_files ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(icons ALL DEPENDS ${tilor_icon_files})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) not found: only the scalable icon is installed")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/UserDocs.cmake)
