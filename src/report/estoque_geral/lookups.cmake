# The EST03 window's lookup buttons and the conversions of typed codes.
target_sources(est03_estoque_form PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/TF_REstoqueGeralPesquisas.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Conversao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Conversao.h
)
