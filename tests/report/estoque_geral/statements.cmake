est03_add_qtest(tst_statement_templates
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_statement_templates.cpp
          ${CMAKE_CURRENT_LIST_DIR}/TemplateCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/TemplateCheck.h
          ${CMAKE_CURRENT_LIST_DIR}/Preparations.cpp ${CMAKE_CURRENT_LIST_DIR}/Preparations.h
  LIBS est03_statements)
