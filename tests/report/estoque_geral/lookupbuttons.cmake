# The window's flat lookup buttons, pointed at, clicked and their dialog closed.
est03_add_qtest(tst_lookup_buttons SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_lookup_buttons.cpp ${CMAKE_CURRENT_LIST_DIR}/FormFixture.h
  LIBS est03_estoque_form est03_lookup est03_hostdb SQLite::SQLite3)
