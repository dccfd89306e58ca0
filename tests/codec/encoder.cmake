# Encoder tests: bit-level output and example blocks, round trips through BlockDecoder.
add_executable(encoder_tests
  ${CMAKE_CURRENT_LIST_DIR}/encoder_format_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_freeze_bias_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_inputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_match_finder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_round_trip_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lzma_decoder_test.cpp
)
find_package(LibLZMA REQUIRED)
target_include_directories(encoder_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(encoder_tests PRIVATE vyn_encoder LibLZMA::LibLZMA GTest::gtest_main)
gtest_discover_tests(encoder_tests)

# The LZMA method against liblzma's decoder over 100,000 blocks: a run of its own (label
# "agreement"), left out of the default test preset and run once by CI.
add_executable(lzma_agreement_tests
  ${CMAKE_CURRENT_LIST_DIR}/lzma_agreement_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/liblzma_reference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_inputs.cpp
)
target_include_directories(lzma_agreement_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(lzma_agreement_tests PRIVATE
  VYN_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
target_link_libraries(lzma_agreement_tests PRIVATE vyn_encoder LibLZMA::LibLZMA GTest::gtest_main)
gtest_discover_tests(lzma_agreement_tests PROPERTIES LABELS agreement)
