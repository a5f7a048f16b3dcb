# cmake -DLIBRARY=path/libEST03.so -P ExportedSymbols.cmake
# Fails unless the library's dynamic symbol table defines exactly the C entry
# points.
set(expected DBSync EST03_LastError Ex_F_REstoqueGeral LibExit)
execute_process(COMMAND nm -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}: ${err}")
endif()
string(REPLACE "\n" ";" lines "${out}")
set(defined)
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    list(APPEND defined ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT defined)
if(NOT defined STREQUAL expected)
  list(LENGTH defined n)
  message(FATAL_ERROR "${LIBRARY} defines ${n} dynamic symbols, expected only ${expected}:\n${out}")
endif()
message(STATUS "exports: ${defined}")
