# Database lookup routines and the temporary IN-lists.
add_library(est03_dataroutines STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DataRoutines.cpp ${CMAKE_CURRENT_LIST_DIR}/DataRoutines.h
  ${CMAKE_CURRENT_LIST_DIR}/InList.cpp ${CMAKE_CURRENT_LIST_DIR}/InList.h
  ${CMAKE_CURRENT_LIST_DIR}/Codes.cpp ${CMAKE_CURRENT_LIST_DIR}/Codes.h
)
target_include_directories(est03_dataroutines PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_dataroutines PUBLIC est03_db Qt6::Core Qt6::Gui)
