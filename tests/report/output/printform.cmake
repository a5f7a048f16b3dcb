est03_add_qtest(tst_printform SOURCES tst_printform.cpp LIBS est03_printform)
