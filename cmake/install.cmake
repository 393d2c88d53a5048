# cmake/install.cmake: what `cmake --install` puts under the prefix: jmold and
# jmold-tag, their man pages, the Ant macro file and the CMake package that gives
# find_package(jmold) users the imported tools and the jmold_convert() function.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/jmold_convert.cmake)

set(JMOLD_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/jmold"
    CACHE STRING "Folder below the prefix for jmoldConfig.cmake")
set(JMOLD_INSTALL_ANTDIR "${CMAKE_INSTALL_DATADIR}/jmold"
    CACHE STRING "Folder below the prefix for the Ant macro file jmold.xml")

# The same names inside this build as for an installed package, so jmold_convert()
# works here too.
add_executable(jmold::jmold ALIAS jmold)
set(jmold_tools jmold)
set(jmold_man_pages man/jmold.1)
if(TARGET jmold-tag)
  add_executable(jmold::jmold-tag ALIAS jmold-tag)
  list(APPEND jmold_tools jmold-tag)
  list(APPEND jmold_man_pages man/jmold-tag.1)
endif()

install(TARGETS ${jmold_tools} EXPORT jmoldTargets
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${jmold_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# jmold.xml finds the tools through its own folder; see the properties at its top.
install(FILES ant/jmold.xml DESTINATION ${JMOLD_INSTALL_ANTDIR})

install(EXPORT jmoldTargets NAMESPACE jmold:: DESTINATION ${JMOLD_INSTALL_CMAKEDIR})
configure_package_config_file(cmake/jmoldConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/jmoldConfig.cmake
  INSTALL_DESTINATION ${JMOLD_INSTALL_CMAKEDIR})
# 0.x: a new minor version may change the command line, so only the same minor
# version is taken as compatible. The package holds programs, not libraries, so a
# consumer of any word size (or a Java-only project, which has none) can use it.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/jmoldConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMinorVersion
  ARCH_INDEPENDENT)
install(FILES
  ${CMAKE_CURRENT_BINARY_DIR}/jmoldConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/jmoldConfigVersion.cmake
  cmake/jmold_convert.cmake
  DESTINATION ${JMOLD_INSTALL_CMAKEDIR})
