est03_add_qtest(tst_plugin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plugin.cpp
  LIBS est03_hostdb est03_db SQLite::SQLite3 Qt6::Widgets)
# Loaded at run time like a host does; built first.
add_dependencies(tst_plugin EST03)

est03_add_qtest(tst_datamodule SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_datamodule.cpp
  LIBS est03_plugin_core est03_hostdb est03_db SQLite::SQLite3)

# The entry points linked in, to look at the objects behind them.
est03_add_qtest(tst_library SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_library.cpp
  LIBS est03_plugin_entry est03_hostdb SQLite::SQLite3 Qt6::Widgets)

# A host exporting classes named like the library's. It must not link the
# database layer's Database and Query (it has its own).
est03_add_qtest(tst_host_symbols SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_host_symbols.cpp
  LIBS est03_hostdb SQLite::SQLite3 Qt6::Widgets)
set_target_properties(tst_host_symbols PROPERTIES ENABLE_EXPORTS ON)
add_dependencies(tst_host_symbols EST03)

# The library's dynamic symbols are its C entry points and nothing else.
add_test(NAME tst_plugin_exports
  COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:EST03> -P ${CMAKE_CURRENT_LIST_DIR}/check/ExportedSymbols.cmake)

# The library on a host's PostgreSQL connection (a cluster of the test's own).
est03_add_qtest(tst_plugin_postgres SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plugin_postgres.cpp
  LIBS est03_plugin_core est03_hostsession est03_hostdb est03_db est03_test_pg Qt6::Widgets)
add_dependencies(tst_plugin_postgres EST03)
