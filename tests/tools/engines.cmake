# The same plant on SQLite and on a PostgreSQL cluster of the test's own:
# identical CSV and PDF text from est03-report.
est03_add_qtest(tst_report_engines SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_report_engines.cpp LIBS est03_test_pg)
add_dependencies(tst_report_engines est03-report est03-demo-db)
set_tests_properties(tst_report_engines PROPERTIES TIMEOUT 1500)
