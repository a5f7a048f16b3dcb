# The lookup grids' columns through searches and sorts.
est03_add_qtest(tst_lookup_grids SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_lookup_grids.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LookupFixture.h LIBS est03_lookup SQLite::SQLite3)
