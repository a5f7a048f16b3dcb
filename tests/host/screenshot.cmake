# est03-host --screenshot runs unattended: a modal dialog fails it instead of waiting.
est03_add_qtest(tst_host_screenshot SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_host_screenshot.cpp LIBS SQLite::SQLite3 Qt6::Gui)
add_dependencies(tst_host_screenshot est03-host est03-demo-db)
add_dependencies(tst_host_screenshot EST03)
