# est03-host: the demo host program. Loads the EST03 library at run time
# (never links it) and drives it through its C entry points.
add_executable(est03-host ${CMAKE_CURRENT_LIST_DIR}/app/main.cpp ${CMAKE_CURRENT_LIST_DIR}/app/HostSession.cpp
  ${CMAKE_CURRENT_LIST_DIR}/app/HostSession.h)
target_include_directories(est03-host PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
target_link_libraries(est03-host PRIVATE est03_hostdb est03_db Qt6::Widgets SQLite::SQLite3)
if(TARGET EST03)
  add_dependencies(est03-host EST03)
endif()
