# The EST03 window's journeys: focus moves, keys and clicks, up to the preview.
est03_add_qtest(tst_journeys
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_journeys.cpp ${CMAKE_CURRENT_LIST_DIR}/LookupActor.h ${CMAKE_CURRENT_LIST_DIR}/WindowJourney.h
  LIBS est03_test_fixture est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
