# The error dialog and the accounting-inconsistency list.
add_library(est03_errordlg STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TF_Erro.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_Erro.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_Erro.ui
  ${CMAKE_CURRENT_LIST_DIR}/TF_ProcessarContabilizacaoInconsistencia.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_ProcessarContabilizacaoInconsistencia.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_ProcessarContabilizacaoInconsistencia.ui
)
target_include_directories(est03_errordlg PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_errordlg PUBLIC est03_baseforms est03_ui est03_db est03_dataroutines est03_report_engine
  Qt6::Widgets Qt6::PrintSupport)
