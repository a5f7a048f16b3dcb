est03_add_qtest(tst_estoque_form SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_estoque_form.cpp ${CMAKE_CURRENT_LIST_DIR}/FormFixture.h ${CMAKE_CURRENT_LIST_DIR}/LookupActor.h
  LIBS est03_estoque_form est03_i18n est03_hostdb SQLite::SQLite3)
