# Base windows of the library's secondary forms.
add_library(est03_baseforms STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TF_Global_Form5.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_Global_Form5.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_Global_Form5.ui
  ${CMAKE_CURRENT_LIST_DIR}/TF_Single_Form5.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_Single_Form5.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_Single_Form5.ui
)
target_include_directories(est03_baseforms PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_baseforms PUBLIC Qt6::Widgets)
