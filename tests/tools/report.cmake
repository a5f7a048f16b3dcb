# est03-report end to end where writing, the form or the command line fails.
est03_add_qtest(tst_report_tool_failures
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_report_tool_failures.cpp
  LIBS est03_test_fixture est03_estoque_run est03_hostdb est03_i18n SQLite::SQLite3)
target_include_directories(tst_report_tool_failures PRIVATE ${PROJECT_SOURCE_DIR}/tests/report/estoque_geral ${PROJECT_SOURCE_DIR}/tests/support)
add_dependencies(tst_report_tool_failures est03-report)
