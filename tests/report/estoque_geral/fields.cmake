# The window's keys, dates and field messages, taken as a person takes them.
est03_add_qtest(tst_form_fields
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_form_fields.cpp ${CMAKE_CURRENT_LIST_DIR}/ModalActor.h ${CMAKE_CURRENT_LIST_DIR}/WindowJourney.h
  LIBS est03_test_fixture est03_estoque_form est03_errordlg est03_hostdb est03_i18n SQLite::SQLite3)
