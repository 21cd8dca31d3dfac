# One library a folder, for src/ and tools/ alike. A library sees the headers of its
# own folder and of the libraries it links, and no others, so that an include against
# the layers fails the build. Each library's headers are reached as "folder/file.h"
# through a directory in the build tree that links to that folder's headers alone;
# no target gets src/ or tools/ as a whole. A folder's main.cpp (and web_main.cpp) is
# an executable's, not the library's.
#
# A library of three files or more is compiled eight files at a time (a unity build):
# the standard library's, toml++'s and libpng's headers are then parsed once for each
# eight files, not in every one, which is most of the libraries' compile time. So the
# names in the anonymous namespaces and the file-static names of a library's files
# must differ from file to file.

function(vgk_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/(web_)?main\\.cpp$")
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.h)
  set(include_root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${include_root})
  file(MAKE_DIRECTORY ${include_root}/${folder})
  foreach(header ${headers})
    get_filename_component(header_name ${header} NAME)
    file(CREATE_LINK ${header} ${include_root}/${folder}/${header_name} SYMBOLIC)
  endforeach()
  add_library(vgk_${name} STATIC ${sources})
  list(LENGTH sources source_count)
  if(source_count GREATER 2)
    set_target_properties(vgk_${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endif()
  target_include_directories(vgk_${name} PUBLIC ${include_root})
  target_link_libraries(vgk_${name} PUBLIC ${ARGN})
endfunction()
