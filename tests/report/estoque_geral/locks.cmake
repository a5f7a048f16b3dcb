# A run on the host's SQLite connection while another process holds the lock,
# and the run's messages while another process writes.
est03_add_qtest(tst_run_locks
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_run_locks.cpp ${CMAKE_CURRENT_LIST_DIR}/ModalActor.h ${CMAKE_CURRENT_LIST_DIR}/WindowJourney.h
  LIBS est03_estoque_form est03_errordlg est03_hostdb est03_test_pg est03_i18n SQLite::SQLite3)
add_dependencies(tst_run_locks est03-label-writer)
