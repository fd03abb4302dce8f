# What the fuzz folders share: the language settings when a folder is configured on its own, the
# tree's root, and terrgr_fuzz_target(), which builds one libFuzzer target with the measurement
# data's code compiled in, so that this code carries the fuzzer's coverage and the sanitizers.
if(CMAKE_SOURCE_DIR STREQUAL CMAKE_CURRENT_SOURCE_DIR)
  set(CMAKE_CXX_STANDARD 20)
  set(CMAKE_CXX_STANDARD_REQUIRED ON)
  set(CMAKE_CXX_EXTENSIONS OFF)
  get_filename_component(root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
else()
  set(root ${PROJECT_SOURCE_DIR})
endif()

set(fuzz_flags -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
set(fuzz_data_code
  ${root}/data/SampleTable.cpp
  ${root}/data/ExportFile.cpp
  ${root}/platform/files/TextFile.cpp
  ${root}/platform/files/posix/SafeWrite.cpp
  ${root}/platform/files/TemporaryName.cpp
  ${root}/platform/files/posix/SystemFile.cpp
  ${root}/logger/Encodings.cpp)

# The target <name> from <name>.cpp in the calling folder, the data code and any further sources.
function(terrgr_fuzz_target name)
  add_executable(${name} ${name}.cpp ${ARGN} ${fuzz_data_code})
  target_include_directories(${name} PRIVATE ${root})
  target_compile_options(${name} PRIVATE ${fuzz_flags} -g)
  target_link_options(${name} PRIVATE ${fuzz_flags})
endfunction()
