# driver/tagtool.cmake: jmold-tag, the companion command that reads tag and map
# files (trace, deps) and runs jmold with its console in UTF-8, and its tests.
add_library(jmold_tagtool STATIC
  text/TCtagReader.cpp
  text/TCmapReader.cpp
  driver/TCconsoleRun.cpp
  driver/TCdepfile.cpp
  driver/TCtrace.cpp
  driver/TCtagTool.cpp)
target_link_libraries(jmold_tagtool PUBLIC jmold_text)
target_compile_options(jmold_tagtool PRIVATE ${JMOLD_WARNINGS})

add_executable(jmold-tag driver/tag_main.cpp)
target_link_libraries(jmold-tag PRIVATE jmold_tagtool)
target_compile_options(jmold-tag PRIVATE ${JMOLD_WARNINGS})

if(JMOLD_TESTS)
  jmold_test(tagtool_tests
    text/TCtagReader_test.cpp
    text/TCmapReader_test.cpp
    driver/TCtrace_test.cpp
    driver/TCdepfile_test.cpp
    tests/tagtool_test.cpp)
  target_link_libraries(tagtool_tests PRIVATE jmold_tagtool)
  target_compile_definitions(tagtool_tests PRIVATE JMOLD_TAG_BINARY="$<TARGET_FILE:jmold-tag>")
  add_dependencies(tagtool_tests jmold jmold-tag)
endif()
