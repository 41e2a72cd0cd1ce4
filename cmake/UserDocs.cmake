# What a Debian user reads about the installed programs: the manual pages and
# the bash completion, both made from the programs' own --help when they are
# built (a new command or option shows up without a change here), and the
# changelog and copyright of the package. Included by cmake/Install.cmake.

set(TILOR_CLI_SUMMARY "the world tiles of a train simulator on the command line: corners, places, files")
set(TILOR_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
file(MAKE_DIRECTORY ${TILOR_DOC_DIR})
set(tilor_help_reading ${TILOR_PACKAGING_DIR}/help-reading.sh)

# PAGE.1 and PAGE.1.gz in TILOR_DOC_DIR from "TARGET ARGUMENT... --help".
function(tilor_man_page page summary target)
  set(roff ${TILOR_DOC_DIR}/${page}.1)
  add_custom_command(OUTPUT ${roff} ${roff}.gz
    COMMAND bash ${TILOR_PACKAGING_DIR}/help-to-man ${roff} ${page} ${PROJECT_VERSION}
            ${TILOR_RELEASE_DATE} ${summary} $<TARGET_FILE:${target}> ${ARGN}
    # -n: no name or time stamp inside, so the same page gives the same bytes.
    COMMAND gzip -9nkf ${roff}
    DEPENDS ${target} catalogues ${TILOR_PACKAGING_DIR}/help-to-man ${tilor_help_reading}
    COMMENT "Manual page ${page}.1 from ${target} --help"
    VERBATIM)
  set(tilor_man_pages ${tilor_man_pages} ${roff}.gz PARENT_SCOPE)
endfunction()

set(tilor_man_pages "")
# The window's help speaks the start-up language: English for the page.
tilor_man_page(Tilor "${TILOR_SUMMARY}" Tilor --lang en)
tilor_man_page(tilor-cli "${TILOR_CLI_SUMMARY}" tilor-cli)

set(TILOR_COMPLETION ${TILOR_DOC_DIR}/tilor-cli.bash-completion)
add_custom_command(OUTPUT ${TILOR_COMPLETION}
  COMMAND bash ${TILOR_PACKAGING_DIR}/help-to-completion ${TILOR_COMPLETION} tilor-cli
          $<TARGET_FILE:tilor-cli>
  DEPENDS tilor-cli ${TILOR_PACKAGING_DIR}/help-to-completion ${tilor_help_reading}
  COMMENT "Bash completion of tilor-cli from its --help"
  VERBATIM)

set(TILOR_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/changelog)
set(tilor_changelog_gz ${TILOR_DOC_DIR}/changelog.gz)
add_custom_command(OUTPUT ${tilor_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E copy ${TILOR_CHANGELOG} ${TILOR_DOC_DIR}/changelog
  COMMAND gzip -9nf ${TILOR_DOC_DIR}/changelog
  DEPENDS ${TILOR_CHANGELOG}
  VERBATIM)

add_custom_target(user_docs ALL DEPENDS ${tilor_man_pages} ${TILOR_COMPLETION} ${tilor_changelog_gz})

# The copyright file in Debian's machine-readable form, its notice and its
# licence text taken from LICENSE (a licence text is indented by one blank,
# with " ." for an empty line).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE tilor_license)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" tilor_notice "${tilor_license}")
set(tilor_notice "${CMAKE_MATCH_1}")
string(FIND "${tilor_license}" "Permission is hereby granted" tilor_grant)
if(NOT tilor_notice OR tilor_grant EQUAL -1)
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) ...\" line or no MIT permission text")
endif()
string(SUBSTRING "${tilor_license}" ${tilor_grant} -1 tilor_grant)
string(STRIP "${tilor_grant}" tilor_grant)
string(REPLACE "\n\n" "\n.\n" tilor_grant "${tilor_grant}")
string(REPLACE "\n" "\n " tilor_grant "${tilor_grant}")
set(TILOR_COPYRIGHT ${TILOR_DOC_DIR}/copyright)
file(CONFIGURE OUTPUT ${TILOR_COPYRIGHT} CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}
Upstream-Contact: ${TILOR_CONTACT}

Files: *
Copyright: ${tilor_notice}
License: Expat
 ${tilor_grant}
")

install(FILES ${tilor_man_pages} DESTINATION share/man/man1)
install(FILES ${TILOR_COMPLETION} DESTINATION share/bash-completion/completions RENAME tilor-cli)
install(FILES ${tilor_changelog_gz} ${TILOR_COPYRIGHT} DESTINATION share/doc/tilor)

if(TILOR_BUILD_TESTS)
  set(tilor_tests ${PROJECT_SOURCE_DIR}/tests/packaging)
  add_test(NAME packaging/man_pages
           COMMAND bash ${tilor_tests}/man_pages_test.sh ${TILOR_DOC_DIR} $<TARGET_FILE:Tilor>
                   $<TARGET_FILE:tilor-cli>)
  add_test(NAME packaging/completion
           COMMAND bash ${tilor_tests}/completion_test.sh ${TILOR_COMPLETION} $<TARGET_FILE:tilor-cli>)
  add_test(NAME packaging/changelog
           COMMAND bash ${tilor_tests}/changelog_test.sh ${TILOR_CHANGELOG} ${PROJECT_VERSION}
                   ${TILOR_RELEASE_DATE})
endif()
