# The project's libraries and programs. Each folder's CMakeLists.txt names only
# what is its own (sources, the libraries it uses); these functions add what
# every one of them shares: the include folder (the source root, so that code
# includes "synchronizer/sales/document.h"), the project's warnings
# (QuilmoraWarnings.cmake) and, for programs, the output and install folders.

# quilmora_library(<name> SOURCES <files>... [DEPS <libs>...]
#                  [PRIVATE_DEPS <libs>...] [AUTOMOC])
# A static library. DEPS are the libraries its headers include (users get
# them too); PRIVATE_DEPS those only its sources include (only linked into
# users). AUTOMOC runs Qt's moc over its QObject classes.
function(quilmora_library name)
  cmake_parse_arguments(ARG "AUTOMOC" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quilmora_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  if(ARG_AUTOMOC)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  quilmora_warnings(${name})
endfunction()

# quilmora_program(<name> SOURCES <files>... DEPS <libs>... [WINDOW])
# A program of the package: built into build/bin and installed side by side
# with the others. WINDOW: a window program, without a console on Windows. Its
# Windows resources carry its manifest (UTF-8 code page), so MSVC must not
# link a second one of its own.
function(quilmora_program name)
  cmake_parse_arguments(ARG "WINDOW" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "quilmora_program(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_WINDOW)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  quilmora_warnings(${name})
  if(MSVC)
    target_link_options(${name} PRIVATE /MANIFEST:NO)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${QUILMORA_PROGRAM_DESTINATION} COMPONENT programs)
endfunction()
