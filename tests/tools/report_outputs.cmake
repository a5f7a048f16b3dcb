# est03-report's CSV and PDF as a spreadsheet and a reader open them.
est03_add_qtest(tst_report_outputs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_report_outputs.cpp
  LIBS est03_test_fixture est03_hostdb SQLite::SQLite3)
add_dependencies(tst_report_outputs est03-report)
