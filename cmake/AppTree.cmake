# The data of the installation tree: query/, Reports/ and db/ from the sources, the files listed in
# cmake/EncipheredQueries.cmake enciphered, and the decryption setting SqlKey.ini.
#
# Included from the top-level CMakeLists.txt, it adds the build steps: one key pair per build tree
# (made when missing; the private half stays in <build>/sqlkey and never reaches the installation) and
# one enciphered file per listed source, in <build>/enciphered. It sets VETLAN_APP_TREE_INPUTS, what
# the app_tree target depends on. Run with -P (SOURCE_DIR, BINARY_DIR, APP_DIR), it lays the tree out,
# copying only what differs, so that a plain copy never lands where an enciphered file belongs.

include(${CMAKE_CURRENT_LIST_DIR}/EncipheredQueries.cmake)
set(_vetlanDataDirs query Reports db)
# Files of dist/ go to the program folder itself (Installation.ini).

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
  foreach(dir IN LISTS _vetlanDataDirs)
    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${dir}/*")
    foreach(rel IN LISTS files)
      if(NOT rel IN_LIST VETLAN_ENCIPHERED_QUERIES)
        get_filename_component(parent "${APP_DIR}/${rel}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(COPY_FILE "${SOURCE_DIR}/${rel}" "${APP_DIR}/${rel}" ONLY_IF_DIFFERENT)
      endif()
    endforeach()
  endforeach()
  foreach(rel IN LISTS VETLAN_ENCIPHERED_QUERIES)
    get_filename_component(parent "${APP_DIR}/${rel}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    file(COPY_FILE "${BINARY_DIR}/enciphered/${rel}" "${APP_DIR}/${rel}" ONLY_IF_DIFFERENT)
  endforeach()
  file(GLOB dist RELATIVE "${SOURCE_DIR}/dist" "${SOURCE_DIR}/dist/*")
  foreach(name IN LISTS dist)
    file(COPY_FILE "${SOURCE_DIR}/dist/${name}" "${APP_DIR}/${name}" ONLY_IF_DIFFERENT)
  endforeach()
  file(COPY_FILE "${BINARY_DIR}/sqlkey/SqlKey.ini" "${APP_DIR}/SqlKey.ini" ONLY_IF_DIFFERENT)
  return()
endif()

set(VETLAN_SQL_KEY_BITS 2048 CACHE STRING "Bit length of the modulus of the build's query key")
set(_vetlanKeyPrivate ${CMAKE_BINARY_DIR}/sqlkey/SqlKey.private.ini)
set(_vetlanKeySetting ${CMAKE_BINARY_DIR}/sqlkey/SqlKey.ini)
add_custom_command(OUTPUT ${_vetlanKeyPrivate} ${_vetlanKeySetting}
  COMMAND vetlan-encipher genkey --bits ${VETLAN_SQL_KEY_BITS} ${_vetlanKeyPrivate} ${_vetlanKeySetting}
  COMMENT "Generating the build's query key (${VETLAN_SQL_KEY_BITS} bits)"
  VERBATIM)

set(VETLAN_APP_TREE_INPUTS ${_vetlanKeySetting})
foreach(rel IN LISTS VETLAN_ENCIPHERED_QUERIES)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${rel})
    message(FATAL_ERROR "cmake/EncipheredQueries.cmake lists ${rel}, which does not exist")
  endif()
  set(out ${CMAKE_BINARY_DIR}/enciphered/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND vetlan-encipher encipher ${_vetlanKeyPrivate} ${CMAKE_SOURCE_DIR}/${rel} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/${rel} ${_vetlanKeyPrivate} vetlan-encipher
    COMMENT "Enciphering ${rel}"
    VERBATIM)
  list(APPEND VETLAN_APP_TREE_INPUTS ${out})
endforeach()
