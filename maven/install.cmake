# maven/install.cmake: run by `cmake --install`. Puts the plugin's jar and pom in
# Maven repository layout below the prefix, and writes the prefix into the jar
# (org/jmold/maven/install-prefix.txt), so that the plugin, copied into a
# user's repository, still finds the tools installed beside it. The build
# folder's jar stays as it is.
# file(INSTALL) puts DESTDIR before the folder itself; the prefix in the jar is
# the one the tools will be found at, without it.
set(prefix "${CMAKE_INSTALL_PREFIX}")
set(folder "${prefix}/${jmold_maven_dest}/org/jmold/jmold-maven-plugin/${jmold_maven_version}")
set(name "jmold-maven-plugin-${jmold_maven_version}")
set(staging "${jmold_maven_staging}")

file(REMOVE_RECURSE "${staging}")
file(MAKE_DIRECTORY "${staging}/org/jmold/maven")
file(WRITE "${staging}/org/jmold/maven/install-prefix.txt" "${prefix}\n")
file(COPY_FILE "${jmold_maven_jar}" "${staging}/${name}.jar")
execute_process(
  COMMAND "${jmold_jar_tool}" uf "${staging}/${name}.jar" -C "${staging}"
          org/jmold/maven/install-prefix.txt
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot write the install prefix into ${name}.jar: ${status}")
endif()
file(INSTALL "${staging}/${name}.jar" DESTINATION "${folder}")
file(INSTALL "${jmold_maven_pom}" DESTINATION "${folder}" RENAME "${name}.pom")
file(REMOVE_RECURSE "${staging}")
