est03_add_qtest(tst_sqlswitches
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sqlswitches.cpp
  LIBS est03_sqlswitch est03_db)
