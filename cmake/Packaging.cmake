# Debian package built by CPack from the install rules in cmake/Install.cmake:
#   cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release && cmake --build build-package
#   cd build-package && cpack -G DEB        (or simply: make package)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tilor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tilor developers")
set(CPACK_PACKAGE_CONTACT "${TILOR_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${TILOR_SUMMARY}")
# The long description; CPack puts the summary above it and formats the lines
# for the control file (an empty line becomes " .").
set(CPACK_PACKAGE_DESCRIPTION
"Tilor turns the numbers of a train simulator's world tile (2048 m squares on
the interrupted Goode homolosine projection), and a shift inside the tile,
into the latitude and longitude of the tile's four corners. It measures the
four sides on the WGS84 ellipsoid with their bearings and saves the corners
as GPX 1.1 waypoints or KML 2.2 placemarks.

The package holds the desktop program Tilor, the command-line tool
tilor-cli, and catalogues in Czech, English, French, German, Polish,
Russian and Spanish.")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TILOR_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Library dependencies come from dpkg-shlibdeps (dpkg-dev), which
# cmake/PackageDepends.cmake runs (see there why not CPack itself); Qt loads its
# platform plugins at run time, so those are named here. The map's HTTPS goes
# through Qt's TLS backend plugin (plugins/tls/libqopensslbackend.so, shipped
# in libqt6network6), which opens libssl only at run time, and checks the
# server against the system's certificate authorities.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageDepends.cmake)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, libqt6network6, libssl3 | libssl3t64, ca-certificates")

include(CPack)
