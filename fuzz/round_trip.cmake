# The round-trip target: encoder and decoder both instrumented.
target_compile_options(vyn_encoder PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                           -fno-sanitize-recover=all)
add_executable(fuzz_round_trip ${CMAKE_CURRENT_LIST_DIR}/fuzz_round_trip.cpp)
target_link_libraries(fuzz_round_trip PRIVATE vyn_encoder)
target_compile_options(fuzz_round_trip PRIVATE ${VYN_FUZZ_FLAGS})
target_link_options(fuzz_round_trip PRIVATE ${VYN_FUZZ_FLAGS})
