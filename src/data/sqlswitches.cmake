# SQL template switches: SetSqlSwitches and ReplaceAll.
add_library(est03_sqlswitch STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SqlSwitches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SqlSwitches.h
)
target_include_directories(est03_sqlswitch PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_sqlswitch PUBLIC est03_db Qt6::Core)
