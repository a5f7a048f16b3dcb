# Lookup dialogs, on a small fixture database built by each test.
foreach(_t tst_pesquisaglobal5 tst_pesquisaglobal5report tst_pesquisamultiplaselecao5)
  est03_add_qtest(${_t} SOURCES ${_t}.cpp LookupFixture.h LIBS est03_lookup est03_hostdb SQLite::SQLite3)
endforeach()
# Pictures of the dialogs for docs/screenshots (run by hand, not a test).
add_executable(lookup_screenshots lookup_screenshots.cpp LookupFixture.h)
target_link_libraries(lookup_screenshots PRIVATE est03_lookup est03_hostdb SQLite::SQLite3)
target_include_directories(lookup_screenshots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
# The list lookup when its statement fails, on SQLite and on a throw-away PostgreSQL.
est03_add_qtest(tst_lookup_failures SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_lookup_failures.cpp
  LIBS est03_lookup est03_test_pg est03_hostdb SQLite::SQLite3)
