# Every file of data/ becomes name_ext[] and name_ext_size in the library
# `target`, with the index of the stage sections by name ("1-1-0") for the
# game. `embed` is the embed tool: its target, or (a cross build) the path of
# one built for this machine.
function(pratfall_embed_assets target root embed)
  file(GLOB files CONFIGURE_DEPENDS
    ${root}/data/*.png ${root}/data/*.raw ${root}/data/*.ogg ${root}/data/stages/*.txt)
  set(outputs)
  set(decls "")
  set(rows "")
  foreach(asset ${files})
    file(RELATIVE_PATH rel ${root}/data ${asset})
    string(MAKE_C_IDENTIFIER "${rel}" symbol)
    string(REGEX REPLACE "^stages_" "stage_" symbol "${symbol}")
    set(out ${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp)
    add_custom_command(OUTPUT ${out} COMMAND ${embed} ${symbol} ${asset} ${out} DEPENDS ${embed} ${asset} VERBATIM)
    list(APPEND outputs ${out})
    if(asset MATCHES "/stages/([^/]+)\\.txt$")
      string(APPEND decls "extern const unsigned char ${symbol}[];\nextern const unsigned int ${symbol}_size;\n")
      string(APPEND rows "    {\"${CMAKE_MATCH_1}\", ${symbol}, ${symbol}_size},\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/embedded/stage_index.cpp CONTENT
"// Generated: every stage section file embedded from data/stages/.
#include \"stage_files.h\"
${decls}
const StageFile stage_files[] = {
${rows}    {nullptr, nullptr, 0},
};
")
  add_library(${target} STATIC ${outputs} ${CMAKE_BINARY_DIR}/embedded/stage_index.cpp)
  target_include_directories(${target} PUBLIC ${root}/include/data)
endfunction()
