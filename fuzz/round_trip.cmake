# The round-trip target: encoder and decoder both instrumented. The seed writer is a
# plain program on the plain libraries.
vyn_fuzz_copy(vyn_encoder)
add_executable(fuzz_round_trip ${CMAKE_CURRENT_LIST_DIR}/fuzz_round_trip.cpp)
target_link_libraries(fuzz_round_trip PRIVATE vyn_encoder_fuzz)
target_compile_options(fuzz_round_trip PRIVATE ${VYN_FUZZ_FLAGS})
target_link_options(fuzz_round_trip PRIVATE ${VYN_FUZZ_FLAGS})

add_executable(make_round_trip_seeds ${CMAKE_CURRENT_LIST_DIR}/make_round_trip_seeds.cpp)
target_link_libraries(make_round_trip_seeds PRIVATE vyn_encoder)
