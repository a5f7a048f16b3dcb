# The demo host and the tools run as a user runs them from a shell.
est03_add_qtest(tst_tools SOURCES tst_tools.cpp LIBS Qt6::Gui est03_test_pg)
foreach(tool est03-host est03-report est03-sql est03-demo-db est03-label-writer EST03)
  add_dependencies(tst_tools ${tool})
endforeach()
