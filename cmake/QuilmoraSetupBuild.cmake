# The steps that make the Windows setup (cmake/QuilmoraSetup.cmake runs this
# with `cmake -P` once the programs are built). STEP=files:
#  1. `cmake --install` of the component "programs" into WORK/stage;
#  2. every program and DLL stripped of its symbols and debugging
#     information (the compiler's runtime DLLs come with both);
#  3. when SIGN_SCRIPT is set, the programs (.exe), fbclient.dll and
#     WORK/quilmora-end-programs.exe signed with it;
#  4. WORK/files.nsh: the NSIS macros that install those files and remove
#     exactly them, and their size.
# STEP=setup: makensis over NSI with WORK/files.nsh, the setup OUTPUT at
# VERSION (compressed with COMPRESSOR when set); makensis signs the
# uninstaller and the setup through SIGN_SCRIPT itself. Its output goes to
# OUTPUT.log, shown when it fails.
cmake_minimum_required(VERSION 3.22)
if(STEP STREQUAL "files")
  set(required BUILD_DIR WORK PROGRAM_DESTINATION STRIP END_PROGRAMS)
elseif(STEP STREQUAL "setup")
  set(required WORK VERSION OUTPUT NSI MAKENSIS)
else()
  message(FATAL_ERROR "QuilmoraSetupBuild.cmake: STEP is neither files nor setup")
endif()
foreach(variable IN LISTS required)
  if("${${variable}}" STREQUAL "")
    message(FATAL_ERROR "QuilmoraSetupBuild.cmake: ${variable} is not set")
  endif()
endforeach()
set(end_programs ${WORK}/quilmora-end-programs.exe)

if(STEP STREQUAL "setup")
  get_filename_component(folder ${OUTPUT} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(REMOVE ${OUTPUT})
  set(defines -DVERSION=${VERSION} -DFILE_VERSION=${VERSION}.0 -DFILES=${WORK}/files.nsh
              -DEND_PROGRAMS=${end_programs} -DOUTFILE=${OUTPUT})
  if(COMPRESSOR)
    list(APPEND defines -DCOMPRESSOR=${COMPRESSOR})
  endif()
  if(SIGN_SCRIPT)
    # Paths only: the password stays in its file or in the build's environment.
    set(ENV{QUILMORA_SIGN_PFX} ${SIGN_PFX})
    set(ENV{QUILMORA_SIGN_PASSWORD_FILE} ${SIGN_PASSWORD_FILE})
    list(APPEND defines "-DSIGN=\"${SIGN_SCRIPT}\"")
  endif()
  execute_process(COMMAND ${MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 ${defines} ${NSI}
                  OUTPUT_FILE ${OUTPUT}.log ERROR_FILE ${OUTPUT}.log RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    file(READ ${OUTPUT}.log log)
    message(FATAL_ERROR "makensis failed for ${OUTPUT}:\n${log}")
  endif()
  return()
endif()

# The DLLs that are the project's own (built by it, with its version
# resource): signed like its programs. Qt's and the compiler's are not.
set(own_dlls fbclient.dll)

set(stage ${WORK}/stage)
file(REMOVE_RECURSE ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component programs --prefix ${stage}
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(root ${stage}/${PROGRAM_DESTINATION})
file(COPY_FILE ${END_PROGRAMS} ${end_programs})

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
list(SORT files)
set(signed ${end_programs})
foreach(file IN LISTS files)
  execute_process(COMMAND ${STRIP} --strip-unneeded ${root}/${file} COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(name ${file} NAME)
  if(name MATCHES "\\.exe$" OR name IN_LIST own_dlls)
    list(APPEND signed ${root}/${file})
  endif()
endforeach()
execute_process(COMMAND ${STRIP} --strip-unneeded ${end_programs} COMMAND_ERROR_IS_FATAL ANY)

if(SIGN_SCRIPT)
  set(ENV{QUILMORA_SIGN_PFX} ${SIGN_PFX})
  set(ENV{QUILMORA_SIGN_PASSWORD_FILE} ${SIGN_PASSWORD_FILE})
  execute_process(COMMAND ${SIGN_SCRIPT} ${signed} COMMAND_ERROR_IS_FATAL ANY)
endif()

# The files, folder by folder (NSIS's File writes into the folder SetOutPath
# names); the removal takes the folders below the program folder away too,
# once empty.
set(install "!macro QUILMORA_INSTALL_FILES\n")
set(remove "!macro QUILMORA_REMOVE_FILES\n")
set(subfolders "")
set(previous "-")
set(bytes 0)
foreach(file IN LISTS files)
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" windows_folder "${folder}")
  string(REPLACE "/" "\\" windows_file "${file}")
  if(NOT folder STREQUAL previous)
    if(folder STREQUAL "")
      string(APPEND install "  SetOutPath \"$INSTDIR\"\n")
    else()
      string(APPEND install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
      list(APPEND subfolders ${windows_folder})
    endif()
    set(previous "${folder}")
  endif()
  string(APPEND install "  File \"${root}/${file}\"\n")
  string(APPEND remove "  Delete \"$INSTDIR\\${windows_file}\"\n")
  file(SIZE ${root}/${file} size)
  math(EXPR bytes "${bytes} + ${size}")
endforeach()
list(REMOVE_DUPLICATES subfolders)
list(SORT subfolders ORDER DESCENDING)
foreach(folder IN LISTS subfolders)
  string(APPEND remove "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
string(APPEND install "  SetOutPath \"$INSTDIR\"\n!macroend\n")
string(APPEND remove "!macroend\n")
math(EXPR size_kb "(${bytes} + 1023) / 1024")
file(WRITE ${WORK}/files.nsh "; Made by cmake/QuilmoraSetupBuild.cmake from ${root}.\n"
                             "!define SIZE_KB ${size_kb}\n${install}${remove}")
