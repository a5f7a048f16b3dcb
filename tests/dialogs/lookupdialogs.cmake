# The three lookup dialogs as a person uses them: the grids' columns through
# searches and sorts, Enter and Esc in an open list.
est03_add_qtest(tst_lookup_dialogs SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_lookup_dialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LookupFixture.h LIBS est03_lookup est03_hostdb SQLite::SQLite3)
