# The report's SQL statements as embedded resources, and their small API.
add_library(est03_statements STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Statements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Statements.h
  ${CMAKE_CURRENT_LIST_DIR}/sql/statements.qrc
)
target_include_directories(est03_statements PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_statements PUBLIC Qt6::Core)
