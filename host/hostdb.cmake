# Demo host database: schema, host packages, sample-data generator.
add_library(est03_hostdb STATIC
  ${CMAKE_CURRENT_LIST_DIR}/HostDatabase.cpp ${CMAKE_CURRENT_LIST_DIR}/HostDatabase.h
  ${CMAKE_CURRENT_LIST_DIR}/HostPackages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ErrorMessages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DemoData.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoData.h
  ${CMAKE_CURRENT_LIST_DIR}/DemoLabels.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoGenerator.h ${CMAKE_CURRENT_LIST_DIR}/DemoRng.h
  ${CMAKE_CURRENT_LIST_DIR}/DemoCatalogue.cpp ${CMAKE_CURRENT_LIST_DIR}/DemoCatalogue.h
  ${CMAKE_CURRENT_LIST_DIR}/SqliteUtil.h
  ${CMAKE_CURRENT_LIST_DIR}/ToolStart.cpp ${CMAKE_CURRENT_LIST_DIR}/ToolStart.h
)
target_include_directories(est03_hostdb PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_hostdb PUBLIC est03_db Qt6::Core Qt6::Gui SQLite::SQLite3)

add_executable(est03-demo-db ${CMAKE_CURRENT_LIST_DIR}/DemoDbMain.cpp)
target_link_libraries(est03-demo-db PRIVATE est03_hostdb)
