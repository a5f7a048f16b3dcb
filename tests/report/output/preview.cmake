# The preview window: its keys, panes and search, and a report laid out in the background.
est03_add_qtest(tst_preview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_preview.cpp ${CMAKE_CURRENT_LIST_DIR}/PreviewFixture.h
  LIBS est03_preview)
target_include_directories(tst_preview PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
est03_add_qtest(tst_preview_generation
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_preview_generation.cpp ${CMAKE_CURRENT_LIST_DIR}/PreviewFixture.h
  LIBS est03_preview)
