# The data module of the plug-in, also used by its tests.
add_library(est03_plugin_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DataModule_Library.cpp ${CMAKE_CURRENT_LIST_DIR}/DataModule_Library.h
)
target_include_directories(est03_plugin_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_plugin_core PUBLIC est03_i18n est03_dataroutines est03_db Qt6::Widgets)

# The entry points and start-up objects, as objects: the plug-in is made of
# them, and an in-process test links them too.
add_library(est03_plugin_entry OBJECT
  ${CMAKE_CURRENT_LIST_DIR}/Library.cpp ${CMAKE_CURRENT_LIST_DIR}/Library.h
  ${CMAKE_CURRENT_LIST_DIR}/EST03.h
)
target_include_directories(est03_plugin_entry PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_plugin_entry PUBLIC est03_plugin_core est03_estoque_form est03_errordlg est03_lookup
  est03_dataroutines est03_i18n est03_db est03_ui Qt6::Widgets)

# The plug-in: shared library EST03. Its interface is the four C entry points
# and nothing else: every other symbol is local, so a host whose own symbols
# share names with the library's (Database, Query, ...) never takes over its
# calls, and the library never takes over the host's.
add_library(EST03 SHARED $<TARGET_OBJECTS:est03_plugin_entry>)
target_link_libraries(EST03 PRIVATE est03_plugin_core est03_estoque_form est03_errordlg est03_lookup
  est03_dataroutines est03_i18n est03_db est03_ui Qt6::Widgets)
set_target_properties(EST03 PROPERTIES LINK_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/EST03.map)
target_link_options(EST03 PRIVATE
  -Wl,--version-script=${CMAKE_CURRENT_LIST_DIR}/EST03.map
  -Wl,--exclude-libs,ALL
  -Wl,--no-undefined)
