add_library(est03_i18n STATIC
  LanguageDispatcher.cpp LanguageDispatcher.h
  TranslationTable.cpp TranslationTable.h
  Translator.cpp Translator.h
  ToolkitLocalizer.cpp ToolkitLocalizer.h
  QtTranslations.cpp QtTranslations.h
  est03_i18n.qrc
)
target_include_directories(est03_i18n PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(est03_i18n PUBLIC Qt6::Widgets)
