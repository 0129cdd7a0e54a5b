# Installation and packaging: the programs, their manual pages (built from
# docs/man/*.1.md with pandoc), the documents and the example design, and the
# bash completions. `cpack -G DEB` in the build directory makes a Debian
# package of the same files.
include(GNUInstallDirs)

install(TARGETS pavo pictool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages: one markdown source each, turned into roff at build time and
# installed compressed (gzip -9n: no name or time in the file, as Debian
# asks). The target man_pages exists without pandoc too, so that a build of
# named targets (the demo preset) can always name it.
find_program(PANDOC_EXECUTABLE pandoc)
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(PAVO_MAN_PAGES "")
set(PAVO_MAN_PAGES_GZ "")
if(PANDOC_EXECUTABLE)
  foreach(page IN ITEMS pavo pictool)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.md)
    set(output ${PROJECT_BINARY_DIR}/man/${page}.1)
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${PANDOC_EXECUTABLE} --standalone --from markdown-smart --to man
              --variable "footer=pavo ${PROJECT_VERSION}" --output ${output} ${source}
      DEPENDS ${source}
      COMMENT "Building manual page ${page}.1"
      VERBATIM)
    add_custom_command(
      OUTPUT ${output}.gz
      COMMAND ${GZIP_EXECUTABLE} -9nkf ${output}
      DEPENDS ${output}
      VERBATIM)
    list(APPEND PAVO_MAN_PAGES ${output})
    list(APPEND PAVO_MAN_PAGES_GZ ${output}.gz)
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${PAVO_MAN_PAGES} ${PAVO_MAN_PAGES_GZ})
  install(FILES ${PAVO_MAN_PAGES_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  add_custom_target(man_pages)
  message(STATUS "pandoc not found: the manual pages pavo.1 and pictool.1 are not built or installed")
endif()

# Documents, laid out as in the source tree so that the README's links hold:
# every guide, schema, image and manual page source under docs/.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES examples/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES fuzz/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/fuzz)
# The licence, in the form Debian reads (machine-readable copyright), and the
# changelog, compressed as Debian asks.
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME pavo)
# The example design: its text sources, its parts map and the picture files
# built from them, side by side, so that `pavo RADIOp1 p lib` runs in that
# directory.
install(DIRECTORY examples/radio/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/radio
        FILES_MATCHING PATTERN "*.txt" PATTERN "*.toml")
install(DIRECTORY ${PROJECT_BINARY_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/radio
        FILES_MATCHING PATTERN "*.pic" PATTERN "CMakeFiles" EXCLUDE)

# Completions, where bash-completion loads them on demand (by command name).
install(FILES tools/completion/pavo tools/completion/pictool
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The Debian package.
set(PAVO_PACKAGE_MAINTAINER "Seed ab331ea6 maintainers <maintainers@users.noreply.c-seed-ab331ea6.example>"
    CACHE STRING "Maintainer of the Debian package")
set(PAVO_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package version")
set(PAVO_DEBIAN_VERSION ${PROJECT_VERSION}-${PAVO_DEBIAN_REVISION})
configure_file(packaging/changelog.Debian.in ${PROJECT_BINARY_DIR}/packaging/changelog.Debian @ONLY)
# Compressed when configured, so that an install after any build finds it.
execute_process(COMMAND ${GZIP_EXECUTABLE} -9nkf ${PROJECT_BINARY_DIR}/packaging/changelog.Debian
                COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PACKAGE_NAME pavo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${PAVO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "netlister for schematics drawn with an old DOS drawing program")
set(CPACK_PACKAGE_DESCRIPTION
    "PAVO reads the pages of a schematic drawing made with an old DOS drawing\n"
    "program, loads the parts from a part library directory, follows the wires\n"
    "from pin to pin and writes a netlist and a reference list. pictool builds\n"
    "picture files from a readable text description and dumps them as text.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PAVO_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
find_program(DPKG_SHLIBDEPS_EXECUTABLE dpkg-shlibdeps)
if(DPKG_SHLIBDEPS_EXECUTABLE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, zlib1g")
endif()
include(CPack)
