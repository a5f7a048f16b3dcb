est03_add_qtest(tst_plugin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_plugin.cpp
  LIBS est03_hostdb est03_db SQLite::SQLite3 Qt6::Widgets)
# Loaded at run time like a host does; built first.
add_dependencies(tst_plugin EST03)
# Like the demo host: one copy of the database layer for host and library.
set_target_properties(tst_plugin PROPERTIES ENABLE_EXPORTS ON)

est03_add_qtest(tst_datamodule SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_datamodule.cpp
  LIBS est03_plugin_core est03_hostdb est03_db SQLite::SQLite3)
