# What the demo host does for a plug-in (its connection, login, session rows);
# also used by the tests that drive the library as the host does.
add_library(est03_hostsession STATIC ${CMAKE_CURRENT_LIST_DIR}/app/HostSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/HostSession.h ${CMAKE_CURRENT_LIST_DIR}/app/HostSessionPg.cpp)
target_include_directories(est03_hostsession PUBLIC ${CMAKE_CURRENT_LIST_DIR}/app)
target_link_libraries(est03_hostsession PUBLIC est03_hostdb est03_db SQLite::SQLite3)

# est03-host: the demo host program. Loads the EST03 library at run time
# (never links it) and drives it through its C entry points.
add_executable(est03-host ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp)
target_include_directories(est03-host PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
target_link_libraries(est03-host PRIVATE est03_hostsession est03_hostdb est03_db Qt6::Widgets SQLite::SQLite3)
add_dependencies(est03-host EST03)
