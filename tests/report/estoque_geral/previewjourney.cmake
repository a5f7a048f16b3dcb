# A long report stopped in the preview, generated on and printed whole, over a generated plant.
est03_add_qtest(tst_preview_journey
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_preview_journey.cpp
  LIBS est03_estoque_form est03_hostdb est03_i18n SQLite::SQLite3)
add_dependencies(tst_preview_journey est03-report)
