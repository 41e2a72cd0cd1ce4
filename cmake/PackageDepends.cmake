# Run by cpack once the files are staged (CPACK_PRE_BUILD_SCRIPTS): adds the
# packages of the libraries the programs link, as dpkg-shlibdeps finds them,
# to CPACK_DEBIAN_PACKAGE_DEPENDS.
#
# CPack's own CPACK_DEBIAN_PACKAGE_SHLIBDEPS would do the same, but it also
# writes postinst and postrm scripts calling ldconfig for any shared object
# below /usr/lib, private ones included. Ours lie in /usr/lib/tilor/, where no
# other program looks for them, and the programs find them through their
# RUNPATH: a cache entry would serve nothing.

set(staging "${CPACK_TEMPORARY_DIRECTORY}")

# Every ELF file: the programs, our libraries and the map module.
file(GLOB_RECURSE staged LIST_DIRECTORIES false RELATIVE "${staging}" "${staging}/*")
set(elf_files "")
foreach(path IN LISTS staged)
  if(IS_SYMLINK "${staging}/${path}")
    continue()
  endif()
  file(READ "${staging}/${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND elf_files "${path}")
  endif()
endforeach()
if(NOT elf_files)
  message(FATAL_ERROR "PackageDepends: no ELF file staged in ${staging}")
endif()

# dpkg-shlibdeps wants to run in a source tree (debian/control) and finds the
# package root for $ORIGIN through DEBIAN/; both are removed again.
file(MAKE_DIRECTORY "${staging}/debian" "${staging}/DEBIAN")
file(WRITE "${staging}/debian/control" "")
# Our own libraries belong to no package and so carry no dependency
# information: --ignore-missing-info lets them be.
execute_process(COMMAND dpkg-shlibdeps --ignore-missing-info -O ${elf_files}
  WORKING_DIRECTORY "${staging}"
  OUTPUT_VARIABLE shlibdeps
  ERROR_VARIABLE shlibdeps_errors
  RESULT_VARIABLE shlibdeps_status
  OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${staging}/debian" "${staging}/DEBIAN")
if(NOT shlibdeps_status EQUAL 0 OR NOT shlibdeps MATCHES "shlibs:Depends=")
  message(FATAL_ERROR "PackageDepends: dpkg-shlibdeps failed: ${shlibdeps_errors}")
endif()

string(REGEX REPLACE "^.*shlibs:Depends=" "" libraries "${shlibdeps}")
if(CPACK_DEBIAN_PACKAGE_DEPENDS)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${libraries}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${libraries}")
endif()
