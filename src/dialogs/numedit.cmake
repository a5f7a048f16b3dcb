# Numeric edit control.
add_library(est03_numedit STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TNumEdit.h ${CMAKE_CURRENT_LIST_DIR}/TNumEdit.cpp)
target_include_directories(est03_numedit PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_numedit PUBLIC Qt6::Widgets)
