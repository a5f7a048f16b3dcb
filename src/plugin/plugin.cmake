# The data module of the plug-in, also used by its tests.
add_library(est03_plugin_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DataModule_Library.cpp ${CMAKE_CURRENT_LIST_DIR}/DataModule_Library.h
)
target_include_directories(est03_plugin_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_plugin_core PUBLIC est03_i18n est03_db Qt6::Widgets)

# The plug-in: shared library EST03 with the three C entry points.
add_library(EST03 SHARED
  ${CMAKE_CURRENT_LIST_DIR}/Library.cpp ${CMAKE_CURRENT_LIST_DIR}/Library.h
  ${CMAKE_CURRENT_LIST_DIR}/EST03.h
)
target_include_directories(EST03 PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(EST03 PRIVATE est03_plugin_core est03_estoque_form est03_errordlg est03_lookup
  est03_dataroutines est03_i18n est03_db est03_ui Qt6::Widgets)
# The C entry points are the interface. The library's C++ symbols stay
# visible on purpose: a host built from this tree that exports its own
# (ENABLE_EXPORTS) shares one copy of the database layer with the library, so
# the per-connection dialect state (server clock, user) is the host's.
