# Installing Kivo (cmake --install) and its Debian package (cpack -G DEB): the program and its tools, the
# generated content with the recognition data, the menu entry, its icons, the AppStream metainfo and the
# man page. The program finds its content relative to its own location, so an installed tree can move.
include(GNUInstallDirs)

set(KIVO_APP_ID app.kivo.Kivo)
set(KIVO_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/kivo/content)
# The content folder as seen from the program's folder.
file(RELATIVE_PATH KIVO_CONTENT_FROM_PROGRAM /${CMAKE_INSTALL_BINDIR} /${KIVO_INSTALL_CONTENT_DIR})
target_compile_definitions(kivo_wiring PRIVATE KIVO_VERSION="${PROJECT_VERSION}"
                                               KIVO_CONTENT_FROM_PROGRAM="${KIVO_CONTENT_FROM_PROGRAM}")

set(KIVO_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${KIVO_APP_ID}.desktop.in ${KIVO_PACKAGING_DIR}/${KIVO_APP_ID}.desktop
               @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${KIVO_APP_ID}.metainfo.xml.in
               ${KIVO_PACKAGING_DIR}/${KIVO_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kivo.1.in ${KIVO_PACKAGING_DIR}/kivo.1 @ONLY)

# The icons are drawn by the build, none is kept in the tree.
set(KIVO_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(KIVO_ICONS_DIR ${KIVO_PACKAGING_DIR}/icons)
add_custom_command(OUTPUT ${KIVO_ICONS_DIR}/.drawn
  COMMAND kivo-icon ${KIVO_ICONS_DIR} ${KIVO_APP_ID} ${KIVO_ICON_SIZES}
  COMMAND ${CMAKE_COMMAND} -E touch ${KIVO_ICONS_DIR}/.drawn
  DEPENDS kivo-icon
  COMMENT "Drawing the menu icon into ${KIVO_ICONS_DIR}"
  VERBATIM)
add_custom_target(kivo_icons ALL DEPENDS ${KIVO_ICONS_DIR}/.drawn)

install(TARGETS kivo kivo-content kivo-face kivo-marker kivo-picture kivo-save
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${KIVO_GENERATED_CONTENT_DIR}/ DESTINATION ${KIVO_INSTALL_CONTENT_DIR}
        PATTERN ".*" EXCLUDE)
install(FILES ${KIVO_PACKAGING_DIR}/${KIVO_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KIVO_PACKAGING_DIR}/${KIVO_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KIVO_PACKAGING_DIR}/kivo.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${KIVO_ICONS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor PATTERN ".*" EXCLUDE)

# The Debian package: its library dependencies come from dpkg-shlibdeps; the fonts the interface is drawn
# with and the face landmark model are files, not libraries, so they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kivo)
set(CPACK_PACKAGE_VENDOR "Kivo")
set(CPACK_PACKAGE_CONTACT "Kivo developers <kivo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "printed cards and tattoos brought to life through the camera")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libdlib-data")
set(CPACK_STRIP_FILES ON)
include(CPack)
