# terrgr_fuzz_target(NAME LIBRARY...): a libFuzzer target from NAME.cpp in the calling folder, linked
# with the tree's libraries it exercises. The fuzz build (TERRGR_FUZZ, clang) compiles every library
# with the fuzzer's coverage and the sanitizers (see the top CMakeLists.txt), so the code under test
# carries them; only the target itself links libFuzzer's main.
function(terrgr_fuzz_target name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()
