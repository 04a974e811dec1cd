# A program of the package: built into build/bin and installed side by side
# with the others. Its Windows resources carry its manifest (UTF-8 code page),
# so MSVC must not link a second one of its own.
function(quilmora_program target)
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${QUILMORA_PROGRAM_DESTINATION} COMPONENT programs)
endfunction()
