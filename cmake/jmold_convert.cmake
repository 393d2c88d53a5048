# cmake/jmold_convert.cmake: the function jmold_convert(), which adds one jmold run per
# source to the build. Installed with the jmold package (find_package(jmold)) and
# usable inside this project as well, where the jmold and jmold-tag targets exist.
#
#   jmold_convert(<var> SOURCES a.java ... [OUTPUT_DIR dir] [DEFINES X Y=1 ...])
#
# Each source becomes OUTPUT_DIR/<path>, where <path> is the source's path below
# CMAKE_CURRENT_SOURCE_DIR, or only its file name for a source outside that folder.
# Its tag file (.tag) and map file (.map) are written beside it. OUTPUT_DIR defaults
# to ${CMAKE_CURRENT_BINARY_DIR}/jmold; a relative OUTPUT_DIR or source is taken from
# the current binary or source folder. <var> receives the converted files, ready for
# add_jar() with CMAKE_JAVA_COMPILE_FLAGS set to -encoding Shift_JIS --release 8.
#
# After jmold has written the tag file, jmold-tag turns it into a depfile that names
# the source and every file it included, so editing a header reruns only the
# conversions that read it, with the Makefile and the Ninja generators alike.

include_guard(GLOBAL)

# Prefers the installed package's targets, so a project that happens to define a
# target called jmold of its own still runs the real tool.
function(_jmold_pick_target out_var)
  foreach(name IN LISTS ARGN)
    if(TARGET ${name})
      set(${out_var} ${name} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  list(JOIN ARGN " or " names)
  message(FATAL_ERROR "jmold_convert: no target ${names}; call find_package(jmold) first")
endfunction()

function(jmold_convert out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "OUTPUT_DIR" "SOURCES;DEFINES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "jmold_convert: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SOURCES)
    message(FATAL_ERROR "jmold_convert: no SOURCES given")
  endif()
  _jmold_pick_target(jmold_exe jmold::jmold jmold)
  _jmold_pick_target(tag_exe jmold::jmold-tag jmold-tag)

  if(NOT DEFINED arg_OUTPUT_DIR)
    set(arg_OUTPUT_DIR jmold)
  endif()
  cmake_path(ABSOLUTE_PATH arg_OUTPUT_DIR BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
             NORMALIZE OUTPUT_VARIABLE out_root)

  # Each define is one switch whose bytes jmold takes as they are: X or X=value.
  set(define_flags "")
  foreach(define IN LISTS arg_DEFINES)
    list(APPEND define_flags "-d${define}")
  endforeach()

  set(converted "")
  set(seen_outputs "")
  foreach(source IN LISTS arg_SOURCES)
    # Absolute names all the way: jmold writes the names it was given into the tag
    # file, and the depfile and jmold-tag trace read them back from any folder.
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
               NORMALIZE OUTPUT_VARIABLE src)
    cmake_path(IS_PREFIX CMAKE_CURRENT_SOURCE_DIR "${src}" NORMALIZE inside)
    if(inside)
      cmake_path(RELATIVE_PATH src BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
                 OUTPUT_VARIABLE rel)
    else()
      cmake_path(GET src FILENAME rel)
    endif()
    cmake_path(APPEND out_root "${rel}" OUTPUT_VARIABLE out)
    if(out IN_LIST seen_outputs)
      message(FATAL_ERROR "jmold_convert: two sources would both be converted to ${out}")
    endif()
    list(APPEND seen_outputs "${out}")

    cmake_path(REPLACE_EXTENSION out LAST_ONLY .tag OUTPUT_VARIABLE tag)
    cmake_path(REPLACE_EXTENSION out LAST_ONLY .map OUTPUT_VARIABLE map)
    cmake_path(REPLACE_EXTENSION out LAST_ONLY .d OUTPUT_VARIABLE depfile)
    cmake_path(GET out PARENT_PATH out_dir)
    # Made now for a first build and again by the command, for a build folder that
    # was partly cleaned by hand since.
    file(MAKE_DIRECTORY "${out_dir}")

    add_custom_command(
      OUTPUT "${out}"
      BYPRODUCTS "${tag}" "${map}"
      # jmold-tag run prints jmold's Shift-JIS console in UTF-8 for the build log and
      # keeps jmold's exit status, so a failed conversion stops the build.
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
      COMMAND ${tag_exe} run -- $<TARGET_FILE:${jmold_exe}> ${define_flags}
              "${src}" "${out}" "${tag}" "${map}"
      COMMAND ${tag_exe} deps "${tag}" "${out}" "${depfile}"
      MAIN_DEPENDENCY "${src}"
      DEPENDS ${jmold_exe} ${tag_exe}
      DEPFILE "${depfile}"
      COMMENT "Converting ${rel} with jmold"
      VERBATIM)
    list(APPEND converted "${out}")
  endforeach()
  set(${out_var} "${converted}" PARENT_SCOPE)
endfunction()
