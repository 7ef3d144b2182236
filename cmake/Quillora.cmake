# One static library per folder under src/, built from whatever sources the folder holds,
# so adding a file never means editing a list.
function(quillora_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp ${PROJECT_SOURCE_DIR}/src/${name}/*.h)
  if(NOT srcs)
    set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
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
