# The tool bars of the lookup dialogs and of the report window, as drawn.
est03_add_qtest(tst_toolbars SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_toolbars.cpp ${CMAKE_CURRENT_LIST_DIR}/LookupFixture.h
  LIBS est03_lookup est03_printform est03_hostdb SQLite::SQLite3)
