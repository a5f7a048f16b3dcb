# The host's own statements on the connection it hands to the library.
est03_add_qtest(tst_plugin_host_connection SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plugin_host_connection.cpp
  LIBS est03_hostdb est03_db SQLite::SQLite3 Qt6::Widgets)
add_dependencies(tst_plugin_host_connection EST03)
set_target_properties(tst_plugin_host_connection PROPERTIES ENABLE_EXPORTS ON)
