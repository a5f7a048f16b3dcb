est03_add_qtest(tst_ui_widgets SOURCES tst_ui_widgets.cpp LIBS est03_ui)
