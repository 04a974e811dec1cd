# The setup a store runs on Windows: `Quilmora-<version>-setup.exe` in the
# build folder, made with every build by Debian's makensis from
# packaging/windows/quilmora-setup.nsi (cmake/QuilmoraSetupBuild.cmake does
# the steps): the programs as `cmake --install` lays out its component
# "programs" (no test service), stripped, their folder's contents installed
# straight into the store's program folder.
#
# Signing: with QUILMORA_SIGN_PFX naming a PKCS#12 file of a code-signing
# certificate, the programs, fbclient.dll, the setup, its uninstaller and
# quilmora-end-programs.exe inside them are signed (packaging/windows/sign.sh,
# osslsigncode, SHA-256). Its password comes, when the build runs, from the
# file QUILMORA_SIGN_PASSWORD_FILE or else from the environment's
# QUILMORA_SIGN_PASSWORD; neither the certificate nor its password belongs in
# the repository. Without a certificate nothing is signed.
#
# A build with the tests makes a second setup, of the next version, from the
# same files (setup/next/, compressed with zlib), and registers the test
# windows_setup (scripts/check-windows-setup.sh), which installs, upgrades
# and uninstalls them under Wine.
find_program(QUILMORA_MAKENSIS makensis)
if(NOT QUILMORA_MAKENSIS)
  message(WARNING "The Windows setup is not built: makensis (Debian's package nsis) was not found")
  return()
endif()
set(QUILMORA_SIGN_PFX "" CACHE FILEPATH
    "PKCS#12 file of the code-signing certificate the Windows programs and setup are signed with; empty: unsigned")
set(QUILMORA_SIGN_PASSWORD_FILE "" CACHE FILEPATH
    "File holding the password of QUILMORA_SIGN_PFX; empty: the environment's QUILMORA_SIGN_PASSWORD when the build runs")
set(QUILMORA_SIGN_CA "" CACHE FILEPATH
    "Certificate of the authority the test windows_setup trusts when it verifies the signatures")
set(sign_script "")
set(sign_depends "")
if(QUILMORA_SIGN_PFX)
  find_program(QUILMORA_OSSLSIGNCODE osslsigncode REQUIRED)
  set(sign_script ${PROJECT_SOURCE_DIR}/packaging/windows/sign.sh)
  set(sign_depends ${sign_script} ${QUILMORA_SIGN_PFX})
endif()

set(setup_folder ${PROJECT_BINARY_DIR}/setup)
set(build_script ${PROJECT_SOURCE_DIR}/cmake/QuilmoraSetupBuild.cmake)
set(signing -DSIGN_SCRIPT=${sign_script} -DSIGN_PFX=${QUILMORA_SIGN_PFX}
            -DSIGN_PASSWORD_FILE=${QUILMORA_SIGN_PASSWORD_FILE})

# The files the setups carry, laid out once for both.
get_property(programs GLOBAL PROPERTY QUILMORA_PROGRAMS)
set(files ${setup_folder}/files.nsh)
add_custom_command(OUTPUT ${files}
  COMMAND ${CMAKE_COMMAND} -DSTEP=files -DBUILD_DIR=${PROJECT_BINARY_DIR} -DWORK=${setup_folder}
          -DPROGRAM_DESTINATION=${QUILMORA_PROGRAM_DESTINATION} -DSTRIP=${CMAKE_STRIP}
          -DEND_PROGRAMS=$<TARGET_FILE:quilmora-end-programs> ${signing} -P ${build_script}
  DEPENDS ${programs} quilmora-end-programs ${build_script} ${sign_depends}
  COMMENT "Laying out and signing the files of the Windows setup"
  VERBATIM)

# quilmora_setup(<version> <output> [<compressor>]): the setup of the files
# at <version>, compressed with LZMA unless <compressor> names another.
function(quilmora_setup version output)
  set(nsi ${PROJECT_SOURCE_DIR}/packaging/windows/quilmora-setup.nsi)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DSTEP=setup -DWORK=${setup_folder} -DVERSION=${version} -DOUTPUT=${output}
            -DCOMPRESSOR=${ARGV2} -DNSI=${nsi} -DMAKENSIS=${QUILMORA_MAKENSIS} ${signing} -P ${build_script}
    DEPENDS ${files} ${nsi} ${build_script} ${PROJECT_SOURCE_DIR}/synchronizer/ui/resources/MAINICON.ico
            ${sign_depends}
    COMMENT "Making the Windows setup ${output}"
    VERBATIM)
endfunction()

set(setup ${PROJECT_BINARY_DIR}/Quilmora-${PROJECT_VERSION}-setup.exe)
quilmora_setup(${PROJECT_VERSION} ${setup})
set(setups ${setup})
if(QUILMORA_BUILD_TESTS)
  math(EXPR next_patch "${PROJECT_VERSION_PATCH} + 1")
  set(next_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${next_patch})
  set(next_setup ${setup_folder}/next/Quilmora-${next_version}-setup.exe)
  # Its compression is not what the test is about: the faster one.
  quilmora_setup(${next_version} ${next_setup} zlib)
  list(APPEND setups ${next_setup})
endif()
add_custom_target(setup ALL DEPENDS ${setups})

if(QUILMORA_BUILD_TESTS)
  quilmora_add_test(windows_setup LABELS e2e windows slow firebird
                    COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-windows-setup.sh ${PROJECT_BINARY_DIR}
                            $<TARGET_FILE:quilmora-test-sleeper> ${QUILMORA_SIGN_CA})
endif()
