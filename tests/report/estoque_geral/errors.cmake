# Errors of the EST03 window (a field's exit, the run) reach the error dialog.
est03_add_qtest(tst_run_errors
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_run_errors.cpp
  LIBS est03_test_fixture est03_estoque_form est03_errordlg est03_hostdb est03_i18n SQLite::SQLite3)
target_include_directories(tst_run_errors PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
