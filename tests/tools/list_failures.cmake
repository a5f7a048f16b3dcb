# The database fails while est03-report writes its IN-lists (a PostgreSQL
# cluster of the test's own): the run ends once with the server's message.
est03_add_qtest(tst_list_failures SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_list_failures.cpp LIBS est03_db est03_test_pg)
add_dependencies(tst_list_failures est03-report est03-demo-db)
