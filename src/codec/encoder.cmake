# The encoder: parsers, match finder and the item writers of the four methods. Linked by
# the tools, the benchmark and the tests; the installer never links it.
add_library(vyn_encoder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/block_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encode/lzma_block.cpp
  ${CMAKE_CURRENT_LIST_DIR}/freeze_bias.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/match_finder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_encoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_hash.cpp
  ${CMAKE_CURRENT_LIST_DIR}/parse_optimal.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rank_list_encoder.cpp
)
# liblzma's raw LZMA1 encoder codes the LZMA method's blocks.
find_package(LibLZMA REQUIRED)
target_link_libraries(vyn_encoder PUBLIC vyn_codec PRIVATE LibLZMA::LibLZMA)
