# The Linux stub, for vyn_add_stub with the musl toolchain: the core's layers as the host
# build makes them (src/*/CMakeLists.txt, so that the link order and with it the stub's
# layout are the host's), then the stub's own link: no C++ runtime library (cxx_runtime.cpp
# brings the little it needs), the layout of stub.ld (the seal checker in the first page,
# the zero-filled data in a segment of its own), and a check that the checker links alone.
vyn_stub_languages(C CXX)
foreach(layer codec platform package variables extract script installer)
  add_subdirectory(${VYN_SOURCE_DIR}/src/${layer} ${layer} EXCLUDE_FROM_ALL)
endforeach()

set(_vyn_posix ${VYN_SOURCE_DIR}/src/platform/posix)
target_sources(vynsetup PRIVATE ${_vyn_posix}/cxx_runtime.cpp)
target_link_options(vynsetup PRIVATE -Wl,-T,${_vyn_posix}/stub.ld -Wl,--orphan-handling=error)
set_target_properties(vynsetup PROPERTIES LINK_DEPENDS ${_vyn_posix}/stub.ld)
find_program(VYN_LLD NAMES ld.lld ld.lld-14 REQUIRED)
add_custom_command(OUTPUT seal_entry_alone
  COMMAND ${VYN_LLD} -o seal_entry_alone -e vyn_seal_entry --defsym=_start=0
          $<TARGET_OBJECTS:vyn_seal_entry>
  DEPENDS vyn_seal_entry $<TARGET_OBJECTS:vyn_seal_entry>
  COMMENT "The seal checker links alone: it calls nothing outside itself")
add_custom_target(vyn_stub ALL DEPENDS vynsetup seal_entry_alone)
# Every layer but the codec built for the least size (-Oz): they run once a file or once a
# block; the decoders, the checksum and the models (vyn_codec) keep the build type's -Os.
foreach(target vyn_platform vyn_startup vyn_variables vyn_extract vyn_script vynsetup)
  target_compile_options(${target} PRIVATE -Oz)
endforeach()
# The LZMA decoder, the default installer's hot loop on every core, built for speed (-O2):
# its bit decode and bit trees inline.
set_source_files_properties(${VYN_SOURCE_DIR}/src/codec/decode/lzma_decoder.cpp
  TARGET_DIRECTORY vyn_codec PROPERTIES COMPILE_OPTIONS -O2)
