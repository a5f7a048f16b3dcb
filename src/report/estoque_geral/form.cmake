# The EST03 window: filters, breaks, field behaviours.
add_library(est03_estoque_form STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TF_REstoqueGeral.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_REstoqueGeralFilter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_REstoqueGeral.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_REstoqueGeral.ui
)
target_include_directories(est03_estoque_form PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_estoque_form PUBLIC est03_estoque_run est03_printform est03_statements est03_lookup est03_dataroutines est03_db est03_ui Qt6::Widgets)
