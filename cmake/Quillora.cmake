# One static library per folder under src/, built from whatever sources the folder holds,
# so adding a file never means editing a list. A nested gui/ folder is a library of its own
# (animation/gui becomes animation_gui), left out of the folder above it.
#
# Each library compiles against a folder of links of its own (build/layers/<target>/) that shows
# only the folders it may include: itself and the libraries it links, all the way down. An include
# that points up or sideways is then not found, and the layer test names it.
function(quillora_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
  if(NOT folder MATCHES "/gui$")
    list(FILTER srcs EXCLUDE REGEX "/src/${folder}/gui/")
  endif()
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})

  # The folders this library sees: its own and those of every library below it.
  set(visible ${folder})
  foreach(dep ${ARG_DEPS})
    get_property(known GLOBAL PROPERTY QUILLORA_FOLDERS_${dep} SET)
    if(known)
      get_property(below GLOBAL PROPERTY QUILLORA_FOLDERS_${dep})
      list(APPEND visible ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY QUILLORA_FOLDERS_${name} ${visible})
  set(layer ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${layer})
  foreach(seen ${visible})
    get_filename_component(parent ${layer}/${seen} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT EXISTS ${layer}/${seen})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${seen} ${layer}/${seen} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${name} PUBLIC ${layer})

  # With Ninja, moc re-runs only when one of the files it recorded changes, and every CMake list file
  # is among them; a newly globbed header is not. Including a list file that changes with the glob
  # makes moc look at the folder again.
  string(REPLACE ";" "\n# " listing "${srcs}")
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/sources/${name}.cmake CONTENT "# ${listing}\n")
  include(${CMAKE_BINARY_DIR}/sources/${name}.cmake)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# Shipped files sit beside the executable, where the program looks for them.
function(quillora_copy_data target)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/data)
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data $<TARGET_FILE_DIR:${target}>)
endfunction()
