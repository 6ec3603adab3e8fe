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
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wamerican | wordlist")

include(CPack)
