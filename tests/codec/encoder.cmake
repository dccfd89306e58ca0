# Encoder tests: bit-level output and example blocks, round trips through BlockDecoder.
add_executable(encoder_tests
  ${CMAKE_CURRENT_LIST_DIR}/encoder_format_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_freeze_bias_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_inputs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_match_finder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/encoder_round_trip_test.cpp
)
target_include_directories(encoder_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(encoder_tests PRIVATE vyn_encoder GTest::gtest_main)
gtest_discover_tests(encoder_tests)
