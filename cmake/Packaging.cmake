# cpack -G DEB builds quilbex_<version>_<arch>.deb from the install rules.
set(CPACK_PACKAGE_NAME "quilbex")
set(CPACK_PACKAGE_VENDOR "The Quilbex developers")
set(CPACK_PACKAGE_CONTACT "The Quilbex developers <quilbex@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "anagram finder for words of up to ten letters")
set(CPACK_PACKAGE_DESCRIPTION "\
Quilbex is a small desktop anagram finder. Type up to ten letters and it
lists every arrangement of them; with Allow Shorter Words, every
arrangement of every selection of them as well.

Load a word list, such as the one of the wamerican package, and tick
Spell Check: Quilbex then lists only the words of that list that the
letters spell. Searches show live statistics, can be stopped at any
moment, and the words found can be saved to a text file.

quilbex-cli brings the same searches to the command line, and adds
multi-word anagrams (phrases) and blank tiles.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${PROJECT_HOMEPAGE_URL}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries come from the binary itself (dpkg-shlibdeps); the font is one the window asks for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
# qt6-wayland lets the window run as a native Wayland client instead of through Xwayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wamerican | wordlist")

# The documents every Debian package carries: the licence in the machine-readable format, and
# the changelog (a native package's, as the version has no Debian revision).
execute_process(COMMAND date -u -R -d "${QUILBEX_RELEASE_DATE}"
    OUTPUT_VARIABLE QUILBEX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
configure_file(data/copyright.in ${PROJECT_BINARY_DIR}/doc/copyright @ONLY)
configure_file(data/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/doc/copyright DESTINATION ${doc_dir})
quilbex_install_gzipped(${PROJECT_BINARY_DIR}/doc/changelog ${doc_dir})

include(CPack)
