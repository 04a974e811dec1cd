# Two builds of their own, each in its own build folder beside the normal one:
#
# QUILMORA_SANITIZE  every library, program and test built with AddressSanitizer
#                    and UndefinedBehaviorSanitizer; the first finding ends the
#                    program with an error (scripts/sanitize-tests.sh).
# QUILMORA_FUZZ      the libraries with the same sanitizers and libFuzzer's
#                    coverage, and the fuzz targets of fuzz/ instead of the
#                    programs and tests; needs clang (scripts/fuzz.sh).
option(QUILMORA_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUILMORA_FUZZ "Build the libraries and the fuzz targets only (clang, libFuzzer)" OFF)

if(QUILMORA_SANITIZE AND QUILMORA_FUZZ)
  message(FATAL_ERROR "QUILMORA_SANITIZE and QUILMORA_FUZZ are separate builds: configure each in its own folder")
endif()

# float-cast-overflow is part of clang's "undefined" but must be named for gcc.
set(QUILMORA_SANITIZER_CHECKS address,undefined,float-cast-overflow)

if(QUILMORA_SANITIZE)
  add_compile_options(-fsanitize=${QUILMORA_SANITIZER_CHECKS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUILMORA_SANITIZER_CHECKS})
  # With the sanitizers' checks inlined, gcc 12 warns of uninitialized members
  # inside the standard library's <regex> (a known false positive); the
  # normal build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()

if(QUILMORA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang and libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,${QUILMORA_SANITIZER_CHECKS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUILMORA_SANITIZER_CHECKS})
endif()
