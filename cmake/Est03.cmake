# est03_add_qtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [RESOURCES x.qrc])
# One Qt Test executable, registered with ctest and run headless.
function(est03_add_qtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;RESOURCES" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_RESOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  # Shared test helpers are included as "support/NAME.h".
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;EST03_SOURCE_DIR=${PROJECT_SOURCE_DIR};EST03_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
    TIMEOUT 600)
endfunction()

# A folder shared by several pieces: each piece keeps its own NAME.cmake
# (its own targets) beside this folder's CMakeLists.txt, and all are included.
macro(est03_include_parts)
  file(GLOB _est03_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _est03_parts)
  foreach(_p IN LISTS _est03_parts)
    include(${_p})
  endforeach()
endmacro()
