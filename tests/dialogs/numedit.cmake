est03_add_qtest(tst_numedit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_numedit.cpp
  LIBS est03_numedit)
