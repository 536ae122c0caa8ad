# The Debian package (scripts/package builds it; `cpack -G DEB` in a build folder packs what
# `cmake --install` installs). Its dependencies on libraries come from the programs themselves
# (dpkg-shlibdeps); the programs it starts are named here: 7-Zip behind `extract`, xdg-open for
# reports and help pages, the MIME database for the type texts of the lists.
set(FORGE_PACKAGE_MAINTAINER "Norvessa Image Forge maintainers <image-forge@norvessa.com>"
  CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvessa-image-forge)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Norvessa)
set(CPACK_PACKAGE_CONTACT ${FORGE_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "create, burn and extract ISO images; back up disks")
# The extended description; the synopsis above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Norvessa Image Forge does four jobs with optical-disc images and raw drives,
each behind a progress window that can be cancelled and each ending in an HTML
report:
 - ISO Creator writes files and folders into an ISO image (ISO 9660 with
   Joliet, ISO 9660 or UDF);
 - ISO Burner writes them straight onto a blank CD, DVD or Blu-ray disc;
 - Byte Backup copies a whole disk or one partition sector by sector into an
   image file;
 - ISO Extractor browses an ISO image and extracts all of it or a part.
The package holds the window program image-forge and the terminal program
image-forge-cli.")
# Installed with the prefix /usr (whatever the build's prefix) into a staging root, so that
# config.ini goes to /etc.
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FORGE_WEB_SITE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "7zip, xdg-utils, shared-mime-info")
# Qt's own dialogs in the chosen language; the font the skin falls back on.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The settings file is the package's configuration: an upgrade keeps a changed one.
file(WRITE ${CMAKE_BINARY_DIR}/package/conffiles "/etc/norvessa-image-forge/config.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/package/conffiles)

# The package's own documents: its copyright and its change log, compressed as Debian keeps it.
set(FORGE_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(${CMAKE_SOURCE_DIR}/data/debian/copyright.in ${CMAKE_BINARY_DIR}/package/copyright
  @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/package/changelog
  @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND ${FORGE_GZIP} -9 -n -f -k ${CMAKE_BINARY_DIR}/package/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  COMMENT "Package change log" VERBATIM)
add_custom_target(forge_package_documents ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${FORGE_PACKAGE_DOC_DIR})

# Packing takes what is built and builds nothing itself (scripts/package builds first): a test
# may pack the build it runs in while other tests run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

include(CPack)
