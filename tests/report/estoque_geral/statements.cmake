est03_add_qtest(tst_statement_templates
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_statement_templates.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TemplateCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/TemplateCheck.h
          ${CMAKE_CURRENT_LIST_DIR}/Preparations.cpp ${CMAKE_CURRENT_LIST_DIR}/Preparations.h
  LIBS est03_test_fixture est03_statements)

est03_add_qtest(tst_statement_rows
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_statement_rows.cpp
  LIBS est03_test_fixture est03_statements est03_sqlswitch est03_hostdb est03_db)
# The command-line tool runs statements by name; the test drives it.
add_dependencies(tst_statement_rows est03-sql)

# The slaughter-lot filter of every statement against the labels of the lots.
est03_add_qtest(tst_statement_lots
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_statement_lots.cpp
  LIBS est03_test_fixture est03_statements est03_sqlswitch est03_hostdb est03_db)

# Every statement's order is total: the same rows in the same order however the engine reads its tables.
est03_add_qtest(tst_statement_order
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_statement_order.cpp
  LIBS est03_test_fixture est03_statements est03_sqlswitch est03_hostdb est03_db SQLite::SQLite3)
