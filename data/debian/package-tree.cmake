# Run by CPack (CPACK_PRE_BUILD_SCRIPTS in the top-level CMakeLists.txt) on the files it has installed
# into its staging folder, before the DEB generator packs them: adds to what `cmake --install` installs
# what Debian asks of a package.
#
# - The manual pages are compressed with gzip -9n (no name or time stamp in the header, so that the same
#   build gives the same package), and a page that only includes another (.so) becomes a symbolic link
#   to that page, as Debian's own packaging tools do.
# - /usr/share/doc/brindle gets the copyright file and the changelog, gzipped, from this folder.
# - The Depends field comes from dpkg-shlibdeps on every ELF file of the package. CPack can run it too
#   (CPACK_DEBIAN_PACKAGE_SHLIBDEPS), but whenever it then finds a shared object in a folder of /usr/lib
#   it adds postinst and postrm scripts that call ldconfig, and it finds the chart module, which
#   brindle-cli opens by its path and ldconfig has no business with. Debian wants no such calls in a
#   package's scripts (lintian: maintscript-calls-ldconfig), nor empty scripts in their place, so the
#   same dpkg-shlibdeps run is made here and CPack's is left off.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
string(TOLOWER "${CPACK_PACKAGE_NAME}" package)

function(gzip_reproducibly file)
  execute_process(COMMAND gzip -9n -- "${file}" RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip -9n ${file}: ${result} ${error}")
  endif()
endfunction()

# The manual pages: first the includes become links, while their targets still have their own names.
file(GLOB pages LIST_DIRECTORIES false "${root}/share/man/man*/*")
set(compressed)
foreach(page IN LISTS pages)
  if(IS_SYMLINK "${page}" OR page MATCHES "\\.gz$")
    continue()
  endif()
  file(READ "${page}" text)
  if(NOT text MATCHES "^\\.so ([^\n]+)\n?$")
    list(APPEND compressed "${page}")
    continue()
  endif()
  set(included "${root}/share/man/${CMAKE_MATCH_1}")
  if(NOT EXISTS "${included}")
    message(FATAL_ERROR "${page} includes ${CMAKE_MATCH_1}, which is not a page of the package")
  endif()
  get_filename_component(page_dir "${page}" DIRECTORY)
  file(RELATIVE_PATH target "${page_dir}" "${included}")
  file(REMOVE "${page}")
  file(CREATE_LINK "${target}.gz" "${page}.gz" SYMBOLIC)
endforeach()
foreach(page IN LISTS compressed)
  gzip_reproducibly("${page}")
endforeach()

# The copyright file and the changelog, whose latest entry must be this version's.
set(sources "${CMAKE_CURRENT_LIST_DIR}")
file(STRINGS "${sources}/changelog" first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^${package} \\(([^)]+)\\) ")
  message(FATAL_ERROR "${sources}/changelog does not begin with an entry for ${package}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR "The latest entry of ${sources}/changelog is for version ${CMAKE_MATCH_1}, "
                      "not ${CPACK_PACKAGE_VERSION}: add an entry for this version")
endif()
set(doc "${root}/share/doc/${package}")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${sources}/copyright" "${sources}/changelog" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
gzip_reproducibly("${doc}/changelog")

# The dependencies on the libraries that the programs and the chart module link.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (Debian's dpkg-dev) is needed to find the package's dependencies")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(elf_files)
foreach(file IN LISTS files)
  if(NOT IS_SYMLINK "${file}")
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files "${file}")
    endif()
  endif()
endforeach()
if(NOT elf_files)
  message(FATAL_ERROR "No program in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
# dpkg-shlibdeps reads debian/control in the folder it runs in, and takes the folder that holds DEBIAN
# for the package's root.
file(WRITE "${CPACK_TEMPORARY_DIRECTORY}/debian/control" "")
file(MAKE_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}/DEBIAN")
execute_process(COMMAND "${DPKG_SHLIBDEPS}" -O ${elf_files}
                WORKING_DIRECTORY "${CPACK_TEMPORARY_DIRECTORY}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error
                OUTPUT_STRIP_TRAILING_WHITESPACE)
file(REMOVE_RECURSE "${CPACK_TEMPORARY_DIRECTORY}/debian" "${CPACK_TEMPORARY_DIRECTORY}/DEBIAN")
if(NOT result EQUAL 0 OR NOT output MATCHES "^shlibs:Depends=(.+)$")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${result}): ${error}${output}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
