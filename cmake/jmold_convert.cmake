# cmake/jmold_convert.cmake: the functions jmold_convert(), which adds one jmold run per
# source to the build, and jmold_add_jar(), which compiles the converted files into a
# jar with javac run through jmold-tag trace. Installed with the jmold package
# (find_package(jmold)) and usable inside this project as well, where the jmold and
# jmold-tag targets exist.
#
#   jmold_convert(<var> SOURCES a.java ... [BASE_DIR dir] [OUTPUT_DIR dir]
#                 [DEFINES X Y=1 ...] [RESERVE name ...] [SEPARATE_NAMES]
#                 [MODERN] [CHECK])
#
# Each source becomes OUTPUT_DIR/<path>, where <path> is the source's path below
# BASE_DIR (default CMAKE_CURRENT_SOURCE_DIR), so that the folders of the outputs
# follow the packages as those of the sources do; a source outside BASE_DIR is an
# error. Its tag file (.tag) and map file (.map) are written beside it. OUTPUT_DIR
# defaults to ${CMAKE_CURRENT_BINARY_DIR}/jmold; relative folders and sources are
# taken from the current binary (OUTPUT_DIR) or source folder (the others). DEFINES
# become jmold -d switches, RESERVE names -r switches (RESERVE _ keeps the generated
# names legal from Java 9 on). MODERN reads current Java (jmold -j: annotations,
# Java enums, javadoc, text blocks as Java has them). CHECK runs jmold-tag check on
# each source before it converts, and a warning stops the build.
#
# With more than one source the sources are one program: jmold-tag names writes
# its names file (OUTPUT_DIR/<var>.names) from all of them, and every conversion
# takes its names from it (jmold -m), so a marked name gets the same generated name
# in every source. The names file is rewritten only when a marked name is added or
# removed, so editing a source converts only that source again, while adding a
# marked name converts them all. SEPARATE_NAMES gives each source its own
# numbering instead (for sources that are not one program).
#
# <var> receives the converted files, <var>_LIST_FILE the list file that names
# each converted file with its tag and map file (OUTPUT_DIR/<var>.files), as
# jmold-tag trace --list reads it, and <var>_NAMES_FILE the names file (empty
# without one).
#
# After jmold has written the tag file, jmold-tag turns it into a depfile that names
# the source and every file it included, so editing a header reruns only the
# conversions that read it, with the Makefile and the Ninja generators alike.
#
#   jmold_add_jar(<target> <var> [SOURCE_MAPS] [add_jar() arguments ...])
#
# Calls add_jar(<target> ${<var>} ...) with javac run as
# jmold-tag trace --list ${<var>_LIST_FILE} -- javac ..., so that javac's errors name
# the source files and lines and still fail the build. Set CMAKE_JAVA_COMPILE_FLAGS
# to -encoding Shift_JIS (and --release 8 without RESERVE _) as for add_jar().
# SOURCE_MAPS adds jmold_install_smap(<target> <var>).
#
#   jmold_install_smap(<target> <var>)
#
# For a jar target made by add_jar() (or jmold_add_jar()) in the same folder: after
# javac, and before the jar is made, jmold-tag smap --install gives every class
# compiled from a converted file of <var> its source map, so that debuggers (jdb,
# the IDEs) stop, list and step in the source files and lines. The JVM ignores the
# maps: stack traces still need jmold-tag trace.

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

# Where one source's output goes: <out_var> receives the absolute output path and
# <rel_var> its path below base_dir.
function(_jmold_output_of source base_dir out_root out_var rel_var)
  # Absolute names all the way: jmold writes the names it was given into the tag
  # file, and the depfile and jmold-tag trace read them back from any folder.
  cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             NORMALIZE OUTPUT_VARIABLE src)
  cmake_path(IS_PREFIX base_dir "${src}" NORMALIZE inside)
  if(NOT inside OR src STREQUAL base_dir)
    message(FATAL_ERROR "jmold_convert: the source ${src} is not below BASE_DIR "
                        "${base_dir}; set BASE_DIR to a folder that holds every source")
  endif()
  cmake_path(RELATIVE_PATH src BASE_DIRECTORY "${base_dir}" OUTPUT_VARIABLE rel)
  cmake_path(APPEND out_root "${rel}" OUTPUT_VARIABLE out)
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${rel_var} "${rel}" PARENT_SCOPE)
endfunction()

# The custom command that writes the names file of the sources, with the switches
# in flags; its depfile names every source and included file.
function(_jmold_add_names names sources flags tag_exe)
  cmake_path(GET names PARENT_PATH names_dir)
  file(MAKE_DIRECTORY "${names_dir}")
  add_custom_command(
    OUTPUT "${names}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${names_dir}"
    COMMAND ${tag_exe} names ${flags} --depfile "${names}.d" -o "${names}" ${sources}
    DEPENDS ${sources} ${tag_exe}
    DEPFILE "${names}.d"
    COMMENT "Collecting the marked names of the program with jmold-tag"
    VERBATIM)
endfunction()

# The custom command that converts one source, with the switches in flags; names is
# the names file it depends on, or empty; check, the COMMAND that checks the
# source first, or empty.
function(_jmold_add_conversion src out rel flags names check jmold_exe tag_exe)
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
    ${check}
    # jmold-tag run -q prints only jmold's messages, in UTF-8 and as FILE:LINE: error:,
    # and keeps jmold's exit status, so a failed conversion stops the build.
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
    COMMAND ${tag_exe} run -q -- $<TARGET_FILE:${jmold_exe}> ${flags}
            "${src}" "${out}" "${tag}" "${map}"
    COMMAND ${tag_exe} deps "${tag}" "${out}" "${depfile}"
    MAIN_DEPENDENCY "${src}"
    DEPENDS ${jmold_exe} ${tag_exe} ${names}
    DEPFILE "${depfile}"
    COMMENT "Converting ${rel} with jmold"
    VERBATIM)
endfunction()

function(jmold_convert out_var)
  cmake_parse_arguments(PARSE_ARGV 1 arg "SEPARATE_NAMES;MODERN;CHECK" "BASE_DIR;OUTPUT_DIR"
                        "SOURCES;DEFINES;RESERVE")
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
  if(NOT DEFINED arg_BASE_DIR)
    set(arg_BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  endif()
  cmake_path(ABSOLUTE_PATH arg_BASE_DIR BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
             NORMALIZE OUTPUT_VARIABLE base_dir)

  # Each define and each reserved name is one switch whose bytes jmold takes as
  # they are: -dX, -dX=value, -rname.
  set(flags "")
  if(arg_MODERN)
    list(APPEND flags -j)
  endif()
  foreach(name IN LISTS arg_RESERVE)
    list(APPEND flags "-r${name}")
  endforeach()
  foreach(define IN LISTS arg_DEFINES)
    list(APPEND flags "-d${define}")
  endforeach()

  # One program, one names file: the same switches, so names are collected as each
  # conversion will see them.
  set(sources_abs "")
  foreach(source IN LISTS arg_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
               NORMALIZE OUTPUT_VARIABLE src)
    list(APPEND sources_abs "${src}")
  endforeach()
  list(REMOVE_DUPLICATES sources_abs)
  set(names "")
  set(conversion_flags ${flags})
  list(LENGTH sources_abs source_count)
  if(source_count GREATER 1 AND NOT arg_SEPARATE_NAMES)
    set(names "${out_root}/${out_var}.names")
    _jmold_add_names("${names}" "${sources_abs}" "${flags}" ${tag_exe})
    list(APPEND conversion_flags "-m${names}")
  endif()

  # Steps per source.
  set(converted "")
  set(list_text "")
  foreach(source IN LISTS arg_SOURCES)
    _jmold_output_of("${source}" "${base_dir}" "${out_root}" out rel)
    if(out IN_LIST converted)
      message(FATAL_ERROR "jmold_convert: two sources would both be converted to ${out}")
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}"
               NORMALIZE OUTPUT_VARIABLE src)
    # The check takes the switches of the conversion but the names file: it
    # renames nothing.
    set(check "")
    if(arg_CHECK)
      set(check COMMAND ${tag_exe} check --error ${flags} "${src}")
    endif()
    _jmold_add_conversion("${src}" "${out}" "${rel}" "${conversion_flags}" "${names}"
                          "${check}" ${jmold_exe} ${tag_exe})
    list(APPEND converted "${out}")
    cmake_path(REPLACE_EXTENSION out LAST_ONLY .tag OUTPUT_VARIABLE tag)
    cmake_path(REPLACE_EXTENSION out LAST_ONLY .map OUTPUT_VARIABLE map)
    string(APPEND list_text "${out}\t${tag}\t${map}\n")
  endforeach()

  # Steps for the whole program: the list file, known once the sources are.
  # file(GENERATE) rewrites it only when it changes, so it starts no rebuild.
  set(list_file "${out_root}/${out_var}.files")
  file(GENERATE OUTPUT "${list_file}" CONTENT "${list_text}")

  set(${out_var} "${converted}" PARENT_SCOPE)
  set(${out_var}_LIST_FILE "${list_file}" PARENT_SCOPE)
  set(${out_var}_NAMES_FILE "${names}" PARENT_SCOPE)
endfunction()

function(jmold_add_jar target converted_var)
  if(NOT DEFINED ${converted_var}_LIST_FILE)
    message(FATAL_ERROR "jmold_add_jar: ${converted_var} was not set by jmold_convert()")
  endif()
  set(jar_args ${ARGN})
  list(FIND jar_args SOURCE_MAPS maps)
  if(maps GREATER_EQUAL 0)
    list(REMOVE_AT jar_args ${maps})
  endif()
  if(NOT Java_JAVAC_EXECUTABLE)
    message(FATAL_ERROR "jmold_add_jar: no javac; call find_package(Java COMPONENTS Development)")
  endif()
  _jmold_pick_target(tag_exe jmold::jmold-tag jmold-tag)
  # add_jar() runs ${Java_JAVAC_EXECUTABLE} as a list, so within this function the
  # compiler is javac behind jmold-tag trace.
  set(Java_JAVAC_EXECUTABLE $<TARGET_FILE:${tag_exe}> trace --list
      "${${converted_var}_LIST_FILE}" -- "${Java_JAVAC_EXECUTABLE}")
  add_jar(${target} ${${converted_var}} ${jar_args})
  if(maps GREATER_EQUAL 0)
    jmold_install_smap(${target} ${converted_var})
  endif()
endfunction()

# add_jar() compiles into CLASSDIR, touching CLASSDIR/java_compiled_<target>, and
# makes the jar from the list CLASSDIR/java_class_filelist written after that. The
# maps go in between: a step of their own after the compile, with a stamp that is
# written only when every class got its map, and the class list made to wait for
# it, so the jar holds the classes with their maps and a failed step runs again.
function(jmold_install_smap target converted_var)
  if(NOT DEFINED ${converted_var}_LIST_FILE)
    message(FATAL_ERROR "jmold_install_smap: ${converted_var} was not set by jmold_convert()")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "jmold_install_smap: no target ${target}; call add_jar() first")
  endif()
  get_target_property(classdir ${target} CLASSDIR)
  if(NOT classdir)
    message(FATAL_ERROR "jmold_install_smap: ${target} was not made by add_jar()")
  endif()
  _jmold_pick_target(tag_exe jmold::jmold-tag jmold-tag)
  set(stamp "${classdir}/jmold_smap_${target}")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${tag_exe} smap --install "${classdir}" --list "${${converted_var}_LIST_FILE}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS "${classdir}/java_compiled_${target}" "${${converted_var}_LIST_FILE}" ${tag_exe}
    COMMENT "Installing the source maps of ${target}"
    VERBATIM)
  add_custom_command(OUTPUT "${classdir}/java_class_filelist" APPEND DEPENDS "${stamp}")
endfunction()
