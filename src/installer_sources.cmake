# The installer's sources by layer, one list for every build of it: the host build's
# libraries (src/*/CMakeLists.txt) and each stub's sub-build (cmake/stub). The
# order within and between the lists is the link order of the stubs: keep it.
set(_vyn_src ${CMAKE_CURRENT_LIST_DIR})
# What both directions of the codec share (block format, checksum, the models), then the
# decoders every stub links.
set(VYN_DECODER_SOURCES
  codec/checksum.cpp codec/bit_reader.cpp codec/frequency_model.cpp codec/decode/frozen_table.cpp
  codec/decode/suffix_sums.cpp codec/rank_list.cpp codec/decode/decode_plain.cpp
  codec/decode/decode_rank_list.cpp codec/decode/decode_modelled.cpp codec/decode/deflate_decoder.cpp
  codec/decode/deflate_huffman_block.cpp
  codec/decode/block_decoder.cpp codec/decode/lzma_decoder.cpp)
# Finding and reading the package and its seal, with the installer's two end routines
# (src/program/: below every layer that calls them).
set(VYN_STARTUP_SOURCES
  package/package_reader.cpp package/package_start.cpp program/program_end.cpp package/crc32.cpp)
set(VYN_EXTRACT_SOURCES extract/file_record_layout.cpp extract/file_record.cpp
  extract/target_folders.cpp)
set(VYN_VARIABLES_SOURCES
  variables/given_destination.cpp variables/path_answer.cpp variables/variables.cpp)
set(VYN_SCRIPT_SOURCES
  script/command_line.cpp script/free_space.cpp script/interpreter.cpp script/listing.cpp script/make_directory.cpp
  script/questions.cpp script/variable_expansion.cpp)
# The platform: what every platform shares, then each implementation of the interface and
# the DOS command interpreter the POSIX platform runs commands with.
set(VYN_PLATFORM_SHARED_SOURCES
  platform/common/blocks_in_order.cpp platform/common/format_text.cpp
  platform/common/line_input.cpp platform/common/path_folders.cpp platform/common/path_search.cpp
  platform/common/program_exit.cpp platform/common/text_file.cpp)
set(VYN_PLATFORM_POSIX_SOURCES
  platform/common/threaded_pipeline.cpp platform/posix/worker_threads.cpp platform/posix/code_page.cpp platform/posix/console.cpp
  platform/dos_shell/dos_batch.cpp platform/dos_shell/dos_command_copy.cpp
  platform/dos_shell/dos_commands_directories.cpp
  platform/dos_shell/dos_commands_files.cpp platform/dos_shell/dos_commands_text.cpp
  platform/dos_shell/dos_shell.cpp platform/dos_shell/dos_shell_output.cpp
  platform/dos_shell/dos_wildcards.cpp platform/posix/drives.cpp platform/posix/environment.cpp
  platform/posix/files.cpp platform/posix/memory.cpp platform/posix/process.cpp
  platform/posix/read_only_file.cpp platform/posix/run_command.cpp)
set(VYN_PLATFORM_DOS_SOURCES
  platform/dos/block_pipeline.cpp platform/dos/console.cpp platform/dos/drives.cpp
  platform/dos/environment.cpp platform/dos/files.cpp platform/dos/memory.cpp
  platform/dos/process.cpp platform/dos/run_command.cpp)
set(VYN_PLATFORM_WINDOWS_SOURCES
  platform/common/c_library.cpp platform/common/threaded_pipeline.cpp platform/windows/worker_threads.cpp platform/windows/console.cpp
  platform/windows/directory_change.cpp platform/windows/dos_stamp.cpp platform/windows/drives.cpp
  platform/windows/environment.cpp platform/windows/files.cpp platform/windows/memory.cpp
  platform/windows/process.cpp platform/windows/run_command.cpp platform/windows/seal_entry.cpp
  platform/windows/startup.cpp)
set(VYN_INSTALLER_MAIN_SOURCES installer/main.cpp)
foreach(_vyn_list DECODER STARTUP EXTRACT VARIABLES SCRIPT PLATFORM_SHARED PLATFORM_POSIX
                  PLATFORM_DOS PLATFORM_WINDOWS INSTALLER_MAIN)
  list(TRANSFORM VYN_${_vyn_list}_SOURCES PREPEND ${_vyn_src}/)
endforeach()
