est03_add_qtest(tst_baseforms SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_baseforms.cpp LIBS est03_baseforms)
