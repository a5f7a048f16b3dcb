est03_add_qtest(tst_errordlg SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_errordlg.cpp LIBS est03_errordlg est03_hostdb)
