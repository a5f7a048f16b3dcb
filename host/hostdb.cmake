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
  ${CMAKE_CURRENT_LIST_DIR}/HostConnection.cpp ${CMAKE_CURRENT_LIST_DIR}/HostConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/PgHostDatabase.cpp ${CMAKE_CURRENT_LIST_DIR}/PgHostDatabase.h
  ${CMAKE_CURRENT_BINARY_DIR}/PgHostPackagesSql.h
)
# The host packages of the PostgreSQL host database, as a string.
file(READ ${CMAKE_CURRENT_LIST_DIR}/PgHostPackages.sql EST03_PG_HOST_PACKAGES)
file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/PgHostPackagesSql.h
  CONTENT "// Generated from host/PgHostPackages.sql.\n#pragma once\nstatic const char kPgHostPackagesSql[] = R\"EST03SQL(\n@EST03_PG_HOST_PACKAGES@)EST03SQL\";\n"
  @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/PgHostPackages.sql)
target_include_directories(est03_hostdb PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
target_include_directories(est03_hostdb PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_hostdb PUBLIC est03_db Qt6::Core Qt6::Gui SQLite::SQLite3)

add_executable(est03-demo-db ${CMAKE_CURRENT_LIST_DIR}/DemoDbMain.cpp)
target_link_libraries(est03-demo-db PRIVATE est03_hostdb)
