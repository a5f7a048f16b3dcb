est03_add_qtest(tst_messages SOURCES tst_messages.cpp LIBS est03_ui)
