# Warnings on and treated as errors for the project's own targets only;
# third-party headers are included as system headers and stay quiet. Each
# compiler gets its own flags.
function(quilmora_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /WX /permissive- /external:anglebrackets /external:W0)
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                             -Wno-sign-conversion -Werror)
  endif()
endfunction()
