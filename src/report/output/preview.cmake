# Preview window of generated reports.
add_library(est03_preview STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TF_Preview.h
  ${CMAKE_CURRENT_LIST_DIR}/TF_Preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TF_Preview.ui)
target_include_directories(est03_preview PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_preview PUBLIC est03_report_engine est03_numedit est03_ui Qt6::Widgets Qt6::PrintSupport)
