# est03_add_qtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [RESOURCES x.qrc])
# One Qt Test executable, registered with ctest and run headless.
function(est03_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;RESOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_RESOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;EST03_SOURCE_DIR=${PROJECT_SOURCE_DIR};EST03_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 600)
endfunction()
