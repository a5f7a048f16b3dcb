# est03-report and est03-sql on a server that does not answer: a silent
# listener on loopback and a throw-away cluster whose backend is frozen.
find_package(Qt6 REQUIRED COMPONENTS Network)
est03_add_qtest(tst_silent_server SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_silent_server.cpp LIBS est03_db est03_test_pg Qt6::Network)
add_dependencies(tst_silent_server est03-report est03-sql est03-demo-db)
