# Warnings on and treated as errors for the project's own targets only;
# third-party headers are included as system headers and stay quiet.
function(quilmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion -Werror)
endfunction()
