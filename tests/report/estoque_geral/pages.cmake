# The pages of EST03 end to end: est03-report over a demo database, read back with pdftotext.
est03_add_qtest(tst_report_pages
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_report_pages.cpp
  LIBS SQLite::SQLite3)
add_dependencies(tst_report_pages est03-report est03-demo-db)
