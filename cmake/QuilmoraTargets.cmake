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
  if(ARG_WINDOW)
    quilmora_qt_runtime(${name} INSTALL)
  endif()
  install(TARGETS ${name} RUNTIME DESTINATION ${QUILMORA_PROGRAM_DESTINATION} COMPONENT programs)
  # The Windows setup, which lays the programs out, waits for every one of them.
  set_property(GLOBAL APPEND PROPERTY QUILMORA_PROGRAMS ${name})
endfunction()

# In the Windows cross build (mingw), a program that uses Qt links the C and
# C++ runtimes and winpthreads of the compiler from their DLLs, as Qt's own
# DLLs do, so that its process has one C++ runtime: one state of exceptions,
# type information and locales on both sides of a DLL's boundary. Every
# other program has them linked in (-static), as the cache's libraries are,
# and runs without any DLL of the compiler beside it. A build on Windows
# (MSYS2) links the DLLs of its own libraries and is left as it is.
if(MINGW AND CMAKE_CROSSCOMPILING)
  add_link_options("$<$<NOT:$<BOOL:$<TARGET_PROPERTY:QUILMORA_QT_RUNTIME>>>:-static>")
endif()
# A program that uses Qt loads from its own folder the DLLs of Qt's modules
# it links, the compiler's runtime DLLs, and Qt's plugins from the folders
# named after their kind (platforms/, styles/), where Qt looks beside the
# program (QUILMORA_MINGW_RUNTIME_DLLS and QUILMORA_QT_PLUGINS,
# cmake/QuilmoraDependencies.cmake). Debian's Qt has no windeployqt, which
# would copy them. Elsewhere Qt and the C++ runtime are libraries of the
# system.

# quilmora_qt_runtime(<target> [INSTALL])
# The program <target> uses Qt: on Windows it links the runtime DLLs, and
# gets all it loads copied beside it each time it is built; INSTALL installs
# that beside the programs too.
function(quilmora_qt_runtime target)
  cmake_parse_arguments(ARG "INSTALL" "" "" ${ARGN})
  if(NOT (MINGW AND Qt6Widgets_FOUND))
    return()
  endif()
  set_target_properties(${target} PROPERTIES QUILMORA_QT_RUNTIME ON)
  set(dlls $<TARGET_RUNTIME_DLLS:${target}> ${QUILMORA_MINGW_RUNTIME_DLLS})
  set(folder $<TARGET_FILE_DIR:${target}>)
  set(commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dlls} ${folder})
  if(ARG_INSTALL)
    install(FILES ${dlls} DESTINATION ${QUILMORA_PROGRAM_DESTINATION} COMPONENT programs)
  endif()
  foreach(plugin IN LISTS QUILMORA_QT_PLUGINS)
    get_target_property(kind ${plugin} QT_PLUGIN_TYPE)
    list(APPEND commands
         COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/${kind}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${plugin}> ${folder}/${kind})
    if(ARG_INSTALL)
      install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${QUILMORA_PROGRAM_DESTINATION}/${kind} COMPONENT programs)
    endif()
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD ${commands} COMMAND_EXPAND_LISTS VERBATIM)
endfunction()
