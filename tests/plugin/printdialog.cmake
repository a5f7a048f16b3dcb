# The preview's print dialog, the library loaded by a host that gives it its language.
est03_add_qtest(tst_print_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_print_dialog.cpp
  LIBS est03_hostsession est03_hostdb est03_db Qt6::Widgets Qt6::PrintSupport SQLite::SQLite3)
target_include_directories(tst_print_dialog PRIVATE ${PROJECT_SOURCE_DIR}/src)
add_dependencies(tst_print_dialog EST03)
