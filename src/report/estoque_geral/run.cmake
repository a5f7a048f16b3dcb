# The run of report EST03: statement preparation, run dispatcher, report layouts.
add_library(est03_estoque_run STATIC
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralRun.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralCsv.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralPipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralPipeline.h
  ${CMAKE_CURRENT_LIST_DIR}/templates/estoque_templates.qrc
)
target_include_directories(est03_estoque_run PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_estoque_run PUBLIC est03_estoque_form est03_preview est03_report_engine
  est03_dataroutines est03_sqlswitch est03_statements est03_db est03_ui Qt6::Widgets Qt6::PrintSupport)
