# The same plant on SQLite and on a PostgreSQL cluster of the test's own:
# identical CSV and PDF text from est03-report.
est03_add_qtest(tst_report_engines SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_report_engines.cpp LIBS est03_test_pg SQLite::SQLite3)
add_dependencies(tst_report_engines est03-report est03-demo-db)
set_tests_properties(tst_report_engines PROPERTIES TIMEOUT 1500)

# Sixteen runs at once on one PostgreSQL database, each with its own IN-list.
est03_add_qtest(tst_concurrent_reports SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_concurrent_reports.cpp LIBS est03_db est03_test_pg)
add_dependencies(tst_concurrent_reports est03-report est03-demo-db)
set_tests_properties(tst_concurrent_reports PROPERTIES TIMEOUT 1500)
