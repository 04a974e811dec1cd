; The setup a store runs: Quilmora-<version>-setup.exe installs the three
; programs with Qt's DLLs and plugins, the compiler's runtime DLLs and
; fbclient.dll into one folder (C:\Quilmora by default, another with /D=),
; starts the guardian at the user's log-on, makes Start-menu shortcuts of both
; window programs and an entry of the installed-programs list; its
; uninstaller removes what it installed. The settings (configAPI.ini and its
; key configAPI.key), the log folder Quilmora\log and the guardian's restart
; notes live in the same folder and are never installed, replaced or
; removed.
;
; For the store's user, without administrator rights: the programs write
; their settings, logs and ping files into their own folder, which is
; therefore this user's, and the registry entries are this user's too
; (HKCU). One installation per user: a second setup upgrades it in its folder.
;
; cmake/QuilmoraSetupBuild.cmake runs makensis over it with:
;   VERSION        the project's version (1.2.3), FILE_VERSION its four-part form
;   FILES          the generated list of the files to install and remove
;                  (macros QUILMORA_INSTALL_FILES, QUILMORA_REMOVE_FILES) and
;                  their size in KB (SIZE_KB), for the installed-programs list
;   END_PROGRAMS   quilmora-end-programs.exe, which ends the folder's programs
;   OUTFILE        the setup to write
;   SIGN           (optional) the command that signs a file in place, run on
;                  the uninstaller and on the setup
;   COMPRESSOR     (optional) makensis's compressor instead of lzma
;
; Exit status of the setup and the uninstaller: 0 done, 1 cancelled by the
; user, 2 refused or failed (the message says why; /S shows none).

Unicode true
Target amd64-unicode
; LZMA: the smallest setup to carry to a store. The test's second setup takes
; zlib, which makensis writes in a fraction of the time.
!ifndef COMPRESSOR
  !define COMPRESSOR lzma
!endif
SetCompressor /SOLID ${COMPRESSOR}
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS Win10

!include MUI2.nsh
!include LogicLib.nsh
!include WordFunc.nsh
!include StrFunc.nsh
${StrStr}

!define PRODUCT "Quilmora"
!define PUBLISHER "Quilmora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quilmora"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "GuardianQuilmora"
!define UNINSTALLER "desinstalar.exe"
!define SHORTCUTS "$SMPROGRAMS\Quilmora"
!define SOURCE_ROOT "${__FILEDIR__}/../.."

!include "${FILES}"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "C:\Quilmora"
; An installation of this user's is upgraded in its own folder.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
  !uninstfinalize '${SIGN} "%1"' = 0
!endif

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=1046 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1046 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1046 "FileDescription" "Instalação do ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1046 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1046 "LegalCopyright" "${PUBLISHER}"

!define MUI_ICON "${SOURCE_ROOT}/synchronizer/ui/resources/MAINICON.ico"
!define MUI_UNICON "${SOURCE_ROOT}/synchronizer/ui/resources/MAINICON.ico"
!define MUI_ABORTWARNING

; The version and folder of this user's installation, when there is one.
Var InstalledVersion
Var InstalledFolder
; The programs of the folder that ran when the setup began, one a line.
Var EndedPrograms

!define MUI_PAGE_CUSTOMFUNCTION_PRE SkipFolderOnUpgrade
!define MUI_DIRECTORYPAGE_TEXT_TOP "O ${PRODUCT} será instalado nesta pasta. As configurações (configAPI.ini) e os registros (pasta Quilmora\log) ficam nela também: escolha uma pasta em que este usuário possa gravar."
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\GuardianQuilmora.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Iniciar o Guardian Quilmora, que inicia o sincronizador"
!define MUI_FINISHPAGE_TEXT "O ${PRODUCT} ${VERSION} foi instalado em $INSTDIR. O Guardian Quilmora será iniciado sempre que este usuário entrar no Windows."
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Os programas do ${PRODUCT} serão encerrados e removidos de $INSTDIR. As configurações (configAPI.ini) e os registros (pasta Quilmora\log) ficam na pasta."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "PortugueseBR"

; Refuses, with `text` and the exit status 2.
!macro Refuse text
  MessageBox MB_OK|MB_ICONSTOP "${text}" /SD IDOK
  SetErrorLevel 2
  Abort
!macroend

; Ends every running program of $INSTDIR, and only those, through
; quilmora-end-programs.exe; refuses when one keeps running. Leaves the file
; names of the programs that ran in $EndedPrograms.
!macro END_PROGRAMS_FUNCTION prefix
Function ${prefix}EndPrograms
  InitPluginsDir
  File "/oname=$PLUGINSDIR\quilmora-end-programs.exe" "${END_PROGRAMS}"
  DetailPrint "Encerrando os programas do ${PRODUCT} em $INSTDIR"
  nsExec::ExecToStack '"$PLUGINSDIR\quilmora-end-programs.exe" "$INSTDIR"'
  Pop $0
  Pop $EndedPrograms
  ${If} $0 != 0
    !insertmacro Refuse "Não foi possível encerrar os programas do ${PRODUCT} em $INSTDIR (código $0). Feche o Guardian Quilmora e o Quilmora API e tente de novo."
  ${EndIf}
FunctionEnd
!macroend
!insertmacro END_PROGRAMS_FUNCTION ""
!insertmacro END_PROGRAMS_FUNCTION "un."

Function .onInit
  ReadRegStr $InstalledVersion HKCU "${UNINSTALL_KEY}" "DisplayVersion"
  ReadRegStr $InstalledFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $InstalledVersion != ""
    ${VersionCompare} "${VERSION}" "$InstalledVersion" $0
    ${If} $0 == 2
      !insertmacro Refuse "O ${PRODUCT} $InstalledVersion, mais novo que este (${VERSION}), já está instalado em $InstalledFolder. Esta instalação não o substitui. Para voltar à versão ${VERSION}, desinstale antes a versão $InstalledVersion (as configurações e os registros ficam na pasta)."
    ${EndIf}
  ${EndIf}
  ; /D= naming another folder than this user's installation's.
  ${If} $InstalledFolder != ""
  ${AndIf} $InstalledFolder != $INSTDIR
    !insertmacro Refuse "O ${PRODUCT} já está instalado em $InstalledFolder. Para instalá-lo em $INSTDIR, desinstale-o antes (as configurações e os registros ficam na pasta antiga)."
  ${EndIf}
FunctionEnd

; An upgrade goes on in the installation's own folder.
Function SkipFolderOnUpgrade
  ${If} $InstalledFolder != ""
    Abort
  ${EndIf}
FunctionEnd

Section "Programas"
  SetOutPath "$INSTDIR"
  Call EndPrograms
  DetailPrint "Encerrados: $EndedPrograms"
  ; The earlier version's uninstaller removes what that version installed,
  ; the store's files staying; run in place, so that the setup waits for it.
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    DetailPrint "Removendo o ${PRODUCT} $InstalledVersion"
    ExecWait '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR' $0
    ${If} $0 != 0
      !insertmacro Refuse "A remoção do ${PRODUCT} $InstalledVersion de $INSTDIR falhou (código $0)."
    ${EndIf}
    Delete "$INSTDIR\${UNINSTALLER}"
  ${EndIf}

  SetOutPath "$INSTDIR"
  !insertmacro QUILMORA_INSTALL_FILES
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\QuilmoraAPI.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\GuardianQuilmora.exe"'

  CreateDirectory "${SHORTCUTS}"
  CreateShortcut "${SHORTCUTS}\Guardian Quilmora.lnk" "$INSTDIR\GuardianQuilmora.exe"
  CreateShortcut "${SHORTCUTS}\Quilmora API.lnk" "$INSTDIR\QuilmoraAPI.exe"
SectionEnd

; A silent upgrade leaves running what ran before it: the guardian, which
; starts the synchronizer. The finish page asks the person at the computer.
Function .onInstSuccess
  ${IfNot} ${Silent}
    Return
  ${EndIf}
  ${StrStr} $0 "$EndedPrograms" "GuardianQuilmora.exe"
  ${StrStr} $1 "$EndedPrograms" "QuilmoraAPI.exe"
  ${If} "$0$1" != ""
    SetOutPath "$INSTDIR"
    Exec '"$INSTDIR\GuardianQuilmora.exe"'
  ${EndIf}
FunctionEnd

Section "Uninstall"
  Call un.EndPrograms
  ClearErrors
  !insertmacro QUILMORA_REMOVE_FILES
  ; What the programs leave while they run: the ping's files, the locks and
  ; the requests of a second start to show the running copy's window.
  Delete "$INSTDIR\test-ping.txt"
  Delete "$INSTDIR\resp-ping.txt"
  Delete "$INSTDIR\GuardianQuilmora.lock"
  Delete "$INSTDIR\GuardianQuilmora.show"
  Delete "$INSTDIR\QuilmoraAPI.lock"
  Delete "$INSTDIR\QuilmoraAPI.window.lock"
  Delete "$INSTDIR\QuilmoraAPI.show"
  Delete "$INSTDIR\${UNINSTALLER}"
  ${If} ${Errors}
    !insertmacro Refuse "Alguns arquivos do ${PRODUCT} não puderam ser removidos de $INSTDIR."
  ${EndIf}
  ; Left in place when it holds the store's settings or logs.
  RMDir "$INSTDIR"

  Delete "${SHORTCUTS}\Guardian Quilmora.lnk"
  Delete "${SHORTCUTS}\Quilmora API.lnk"
  RMDir "${SHORTCUTS}"
  ; The log-on start, when it is still this folder's guardian.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $0 == '"$INSTDIR\GuardianQuilmora.exe"'
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
