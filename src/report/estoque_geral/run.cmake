# The run of report EST03: statement preparation, run dispatcher, report layouts.
# The window owns its run, so both live in the window's library; the name
# est03_estoque_run stays for the tools and tests that use the run directly.
target_sources(est03_estoque_form PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralRun.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralCsv.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralPipeline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralPipeline.h
  ${CMAKE_CURRENT_LIST_DIR}/templates/estoque_templates.qrc
)
target_link_libraries(est03_estoque_form PUBLIC est03_preview est03_report_engine
  est03_dataroutines est03_sqlswitch est03_statements est03_db est03_ui Qt6::Widgets Qt6::PrintSupport)

add_library(est03_estoque_run INTERFACE)
target_link_libraries(est03_estoque_run INTERFACE est03_estoque_form)
