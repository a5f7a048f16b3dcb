# Lookup dialogs: single choice, list with active filter and check marks,
# multiple selection.
add_library(est03_lookup STATIC
  PesquisaSql.cpp PesquisaSql.h
  PesquisaModelo.cpp PesquisaModelo.h
  PesquisaAtalhos.cpp PesquisaAtalhos.h
  LookupDialog.cpp LookupDialog.h
  TF_PesquisaGlobal5.cpp TF_PesquisaGlobal5.h TF_PesquisaGlobal5.ui
  TF_PesquisaGlobal5Report.cpp TF_PesquisaGlobal5Report.h TF_PesquisaGlobal5Report.ui
  TF_PesquisaMultiplaSelecao5.cpp TF_PesquisaMultiplaSelecao5.h TF_PesquisaMultiplaSelecao5.ui
)
target_include_directories(est03_lookup PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_lookup PUBLIC est03_db est03_ui Qt6::Widgets)
