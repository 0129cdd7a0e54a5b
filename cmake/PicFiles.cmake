# pavo_pic_files(TARGET_NAME OUTPUT_DIR [BASE_DIR dir] SOURCES...)
#
# Builds picture files from their text descriptions with pictool. Each
# SOURCE.txt becomes OUTPUT_DIR/<sub-directory>/SOURCE.pic, where the
# sub-directory is the source's directory relative to BASE_DIR (default: the
# current source directory; sources outside it go straight into OUTPUT_DIR).
# Relative sources are taken from the current source directory, a relative
# OUTPUT_DIR from the current binary directory.
#
# TARGET_NAME builds all the files and is part of the default build. When a
# target of that name already exists, the files are made a dependency of it.
# The list of generated files is left in the variable TARGET_NAME_OUTPUTS.
function(pavo_pic_files target_name output_dir)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "BASE_DIR" "")
  if(NOT ARG_BASE_DIR)
    set(ARG_BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  cmake_path(ABSOLUTE_PATH ARG_BASE_DIR BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
  cmake_path(ABSOLUTE_PATH output_dir BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}" NORMALIZE)

  set(outputs "")
  foreach(source IN LISTS ARG_UNPARSED_ARGUMENTS)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    cmake_path(GET source STEM LAST_ONLY stem)
    cmake_path(GET source PARENT_PATH source_dir)
    cmake_path(IS_PREFIX ARG_BASE_DIR "${source}" NORMALIZE under_base)
    if(under_base)
      cmake_path(RELATIVE_PATH source_dir BASE_DIRECTORY "${ARG_BASE_DIR}" OUTPUT_VARIABLE sub_dir)
      cmake_path(APPEND output_dir "${sub_dir}" OUTPUT_VARIABLE out_dir)
    else()
      set(out_dir "${output_dir}")
    endif()
    cmake_path(APPEND out_dir "${stem}.pic" OUTPUT_VARIABLE output)
    cmake_path(NORMAL_PATH output)
    cmake_path(RELATIVE_PATH output BASE_DIRECTORY "${CMAKE_BINARY_DIR}" OUTPUT_VARIABLE shown)
    add_custom_command(
      OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
      COMMAND $<TARGET_FILE:pictool> build "${source}" "${output}"
      DEPENDS "${source}" pictool
      COMMENT "Building picture file ${shown}"
      VERBATIM)
    list(APPEND outputs "${output}")
  endforeach()

  if(TARGET ${target_name})
    add_custom_target(${target_name}_pic_files ALL DEPENDS ${outputs})
    add_dependencies(${target_name} ${target_name}_pic_files)
  else()
    add_custom_target(${target_name} ALL DEPENDS ${outputs})
  endif()
  set(${target_name}_OUTPUTS "${outputs}" PARENT_SCOPE)
endfunction()
