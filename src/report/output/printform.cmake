add_library(est03_printform STATIC
  TF_Print_Form5.cpp TF_Print_Form5.h TF_Print_Form5.ui
)
target_include_directories(est03_printform PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_printform PUBLIC est03_ui est03_i18n Qt6::Widgets Qt6::PrintSupport)
