# The report layouts of the breaks beyond the reference one, on the page model.
est03_add_qtest(tst_run_layouts
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_run_layouts.cpp ${CMAKE_CURRENT_LIST_DIR}/LayoutFixture.h
  LIBS est03_test_fixture est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
# The page headers of the layouts: the print-time header handlers.
est03_add_qtest(tst_layout_headers
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_layout_headers.cpp ${CMAKE_CURRENT_LIST_DIR}/LayoutFixture.h
  LIBS est03_test_fixture est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
