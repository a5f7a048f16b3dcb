# The run of the report: dispatcher, statement preparation, layouts, est03-report.
est03_add_qtest(tst_run
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_run.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StatementFixture.cpp ${CMAKE_CURRENT_LIST_DIR}/StatementFixture.h
          ${CMAKE_CURRENT_LIST_DIR}/Preparations.cpp ${CMAKE_CURRENT_LIST_DIR}/Preparations.h
  LIBS est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
est03_add_qtest(tst_run_report
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_run_report.cpp
          ${CMAKE_CURRENT_LIST_DIR}/StatementFixture.cpp ${CMAKE_CURRENT_LIST_DIR}/StatementFixture.h
  LIBS est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
add_dependencies(tst_run_report est03-report)
