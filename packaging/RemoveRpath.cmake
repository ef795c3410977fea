# SPDX-License-Identifier: MIT
# CPack runs this on the staged tree before it packs it: a Debian package's programs find the
# device library in the system's library folder, so the relocatable build's RPATH goes.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(path IN LISTS staged)
    if(IS_SYMLINK "${path}" OR NOT path MATCHES "/(bin|lib[^/]*)/")
        continue()
    endif()
    file(READ "${path}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        file(RPATH_REMOVE FILE "${path}")
    endif()
endforeach()
