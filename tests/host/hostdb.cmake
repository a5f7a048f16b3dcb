est03_add_qtest(tst_hostdb SOURCES tst_hostdb.cpp LIBS est03_hostdb)
