# The EST03 window's lookup buttons.
target_sources(est03_estoque_form PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TF_REstoqueGeralPesquisas.cpp
)
