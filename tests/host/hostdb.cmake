est03_add_qtest(tst_hostdb SOURCES tst_hostdb.cpp LIBS est03_hostdb)
# The test also runs the command-line generator.
add_dependencies(tst_hostdb est03-demo-db)

# The plant's rules over a generated database.
est03_add_qtest(tst_demo_plant SOURCES tst_demo_plant.cpp LIBS est03_hostdb)

# The library loaded into a process that serves the host objects as
# est03-host does (host and library each with their own database layer).
est03_add_qtest(tst_host_session SOURCES tst_host_session.cpp
  LIBS est03_hostsession est03_hostdb est03_db Qt6::Widgets SQLite::SQLite3)
target_include_directories(tst_host_session PRIVATE ${PROJECT_SOURCE_DIR}/src)
add_dependencies(tst_host_session EST03)
