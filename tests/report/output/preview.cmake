est03_add_qtest(tst_preview
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_preview.cpp
  LIBS est03_preview)
target_include_directories(tst_preview PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
