# plugin_module(NAME OUTPUT_NAME SOURCES... LIBS...): a plug-in DLL exporting only `main`,
# written to dist/ and needing only Windows system DLLs. Each one is also listed, with the
# plug-in folder it comes from, in the build's modules.txt (for the demo scripts).
function(plugin_module name output)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${M_SOURCES}
    ${PROJECT_SOURCE_DIR}/framework/module.def)
  target_link_libraries(${name} PRIVATE ${M_LIBS} framework_module)
  set_target_properties(${name} PROPERTIES
    PREFIX "" OUTPUT_NAME ${output}
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_DIST}
    LIBRARY_OUTPUT_DIRECTORY ${PROJECT_DIST})
  target_link_options(${name} PRIVATE -Wl,--exclude-all-symbols)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/plugins ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder MATCHES "^\\.\\.")  # test modules elsewhere are no deliverables
    set_property(GLOBAL APPEND PROPERTY plugin_modules "${folder} ${output}")
  endif()
endfunction()
