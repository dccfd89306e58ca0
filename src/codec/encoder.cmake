# The encoder: parsers, match finder and the item writers of the four methods, and the
# deflate method through libdeflate (Debian libdeflate-dev). Linked by the tools, the
# benchmark and the tests; the installer never links it, and the stubs' cross builds,
# which have no libdeflate, leave it out.
find_library(VYN_LIBDEFLATE deflate)
find_path(VYN_LIBDEFLATE_INCLUDE libdeflate.h)
if(NOT VYN_LIBDEFLATE OR NOT VYN_LIBDEFLATE_INCLUDE)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  message(FATAL_ERROR "the encoder needs libdeflate: tools/install-build-deps.sh installs it")
endif()
add_library(vyn_encoder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/block_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encode/deflate_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/freeze_bias.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/match_finder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_hash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_optimal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rank_list_encoder.cpp
)
target_include_directories(vyn_encoder PRIVATE ${VYN_LIBDEFLATE_INCLUDE})
target_link_libraries(vyn_encoder PUBLIC vyn_codec ${VYN_LIBDEFLATE})
