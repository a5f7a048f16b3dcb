# The run of report EST03: the filter value and the break table, the one
# filter rule, the statements' preparation, the report layouts and the run
# dispatcher. The window (est03_estoque_form) owns a run and gives it the
# filters as a value; the run never needs the window's class.
add_library(est03_estoque_run STATIC
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralRunState.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralFilter.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralBreaks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralBreaks.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralFilterRule.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralFilterRule.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralPreparation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralPreparation.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralLayouts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralLayouts.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralRun.h
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralCsv.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EstoqueGeralCsv.h
  ${CMAKE_CURRENT_LIST_DIR}/templates/estoque_templates.qrc
)
target_include_directories(est03_estoque_run PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_estoque_run PUBLIC est03_printform est03_preview est03_report_engine
  est03_dataroutines est03_sqlswitch est03_statements est03_db est03_ui Qt6::Widgets Qt6::PrintSupport)
