est03_add_qtest(tst_i18n SOURCES tst_i18n.cpp LIBS est03_i18n)
