# est03-report and est03-sql when a disk, the file-size limit or memory runs out.
est03_add_qtest(tst_tool_resources SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_tool_resources.cpp LIBS Qt6::Core)
add_dependencies(tst_tool_resources est03-report est03-sql est03-demo-db)
