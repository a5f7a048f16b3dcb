# The run dispatcher of the report (checks, IN-lists, output step).
est03_add_qtest(tst_run
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_run.cpp ${CMAKE_CURRENT_LIST_DIR}/RunFixture.h
  LIBS est03_test_fixture est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
# The statements' preparation before each open.
est03_add_qtest(tst_preparation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_preparation.cpp ${CMAKE_CURRENT_LIST_DIR}/RunFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/Preparations.cpp ${CMAKE_CURRENT_LIST_DIR}/Preparations.h
  LIBS est03_test_fixture est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
# The report written by est03-report and shown in the preview.
est03_add_qtest(tst_run_report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_run_report.cpp
  LIBS est03_test_fixture est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
add_dependencies(tst_run_report est03-report)
