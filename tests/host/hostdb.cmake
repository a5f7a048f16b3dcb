est03_add_qtest(tst_hostdb SOURCES tst_hostdb.cpp LIBS est03_hostdb)
# The test also runs the command-line generator.
add_dependencies(tst_hostdb est03-demo-db)
