# The installation (`cmake --install`) and the Debian package made from it (cpack -G DEB, see
# scripts/build --package). The programs a user runs go to bin/, where the interpreter also finds
# reg and cmd for the scripts it runs; the read-only data the programs read at run time goes to
# share/oralix/, which an installed program finds relative to its own folder (bin/../share/oralix,
# platform/environment.cpp). Tests, benchmarks and the voice tools stay in the build tree.

include(GNUInstallDirs)

install(TARGETS roteirix timbrix reg cmd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The data's notes on how it was made belong to the source tree; the letters' lower-case links
# stay links.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/oxhome DESTINATION ${CMAKE_INSTALL_DATADIR}/oralix
        PATTERN "*.md" EXCLUDE)

set(CPACK_PACKAGE_NAME oralix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Oralix")
set(CPACK_PACKAGE_CONTACT "Oralix <oralix@example.org>"
    CACHE STRING "The package's maintainer (name and address)")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "executor de roteiros falado em português / self-voicing Portuguese script runner")
# The long description below the summary; cpack indents its lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Executor de roteiros em português para pessoas cegas e com baixa visão: um console de 80x25 em
que tudo o que é escrito é falado, um sintetizador de voz próprio, o roteiro timbrix (sons dos
eventos do sistema) e as ferramentas reg e cmd usadas pelos roteiros.

A Portuguese script runner for blind and low-vision people: an 80x25 console whose every write
is spoken, its own speech synthesizer, the timbrix script (sounds of the system's events) and
the reg and cmd tools the scripts use.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link, as dpkg-shlibdeps finds them (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs open at run time without linking it: the window's monospaced font (DejaVu
# Sans Mono, the fallback fontconfig is asked for) and the General MIDI sound bank of the MIDI
# command (any of the banks it looks for). espeak-ng's voices come with libespeak-ng1's own
# dependency on espeak-ng-data. The speech-dispatcher daemon and brltty are servers the user
# may run; without them those facilities report that they are unavailable.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "timgm6mb-soundfont | fluid-soundfont-gm | musescore-general-soundfont-small")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "speech-dispatcher, brltty")
set(CPACK_GENERATOR DEB)
include(CPack)
