# est03-report and est03-sql end to end: options, CSV rows, PDF header texts.
est03_add_qtest(tst_report_tool
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_report_tool.cpp
  LIBS est03_test_fixture est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
add_dependencies(tst_report_tool est03-report est03-sql)
