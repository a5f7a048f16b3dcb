# One moment of the database per run, on the host's connection, while
# another session writes labels (SQLite file, WAL, a PostgreSQL cluster).
est03_add_qtest(tst_run_snapshot
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_run_snapshot.cpp
  LIBS est03_estoque_form est03_hostdb est03_test_pg est03_i18n SQLite::SQLite3)
add_dependencies(tst_run_snapshot est03-label-writer)
set_tests_properties(tst_run_snapshot PROPERTIES TIMEOUT 900)
