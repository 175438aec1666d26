; Tamiro's per-user installer: tamiro.exe in %LOCALAPPDATA%\Programs\Tamiro,
; a Start-menu shortcut, the uninstall entry and the tamiro:// scheme, all
; for the current user, without elevation.
;
; build-installer.sh compiles it with makensis and defines:
;   PROGRAM         the tamiro.exe to install
;   OUTFILE         the installer to write
;   VERSION         the product version, major.minor.patch
;   APP_IDENTIFIER  the identifier compiled into tamiro.exe

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifdef PROGRAM & OUTFILE & VERSION & APP_IDENTIFIER
!else
  !error "Define PROGRAM, OUTFILE, VERSION and APP_IDENTIFIER (build-installer.sh does)"
!endif

!define PRODUCT "Tamiro"
!define PUBLISHER "Tamiro"
!define EXE "tamiro.exe"
!define UNINSTALLER "Uninstall Tamiro.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tamiro"
!define SCHEME_KEY "Software\Classes\tamiro"
!define WEBVIEW2_CLIENT "Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
!define WEBVIEW2_PAGE "https://developer.microsoft.com/microsoft-edge/webview2/"
!define ICON "${__FILEDIR__}/../../assets/icons/icon.ico"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tamiro"
; An upgrade goes where the installed version is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT}"
ShowInstDetails show
ShowUninstDetails show
; A file that cannot be written offers Retry and Cancel, never Ignore.
AllowSkipFiles off

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${PUBLISHER}"

!include MUI2.nsh
!include LogicLib.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_WELCOMEPAGE_TEXT "Setup will install ${PRODUCT} ${VERSION} for you alone; it needs no administrator rights.$\r$\n$\r$\nClose ${PRODUCT} before you go on.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "${PRODUCT} will be removed from the folder below. Your sign-in and other data in $LOCALAPPDATA\${APP_IDENTIFIER} stay, should you install ${PRODUCT} again."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Stops, with Retry and Cancel, while the installed tamiro.exe is running:
; Windows does not let a running program's file be replaced or deleted.
!macro DEFINE_WAIT_FOR_PROGRAM_CLOSED PREFIX
Function ${PREFIX}WaitForProgramClosed
  retry:
  ${IfNot} ${FileExists} "$INSTDIR\${EXE}"
    Return
  ${EndIf}
  ClearErrors
  FileOpen $0 "$INSTDIR\${EXE}" a
  ${IfNot} ${Errors}
    FileClose $0
    Return
  ${EndIf}
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
    "${PRODUCT} is running, so $INSTDIR\${EXE} cannot be changed.$\r$\n$\r$\nClose ${PRODUCT}, then click Retry." \
    /SD IDCANCEL IDRETRY retry
  DetailPrint "${PRODUCT} is running ($INSTDIR\${EXE} is in use); nothing was changed."
  Abort "${PRODUCT} is running; close it and try again."
FunctionEnd
!macroend
!insertmacro DEFINE_WAIT_FOR_PROGRAM_CLOSED ""
!insertmacro DEFINE_WAIT_FOR_PROGRAM_CLOSED "un."

; $0 = the WebView2 runtime's version, empty when it is not installed.
; A missing value, an empty one and 0.0.0.0 all mean missing.
!macro READ_WEBVIEW2_VERSION ROOT KEY
  ${If} $0 == ""
    ReadRegStr $0 ${ROOT} "${KEY}" "pv"
    ${If} $0 == "0.0.0.0"
      StrCpy $0 ""
    ${EndIf}
  ${EndIf}
!macroend

Function FindWebView2Runtime
  StrCpy $0 ""
  ; This installer is a 64-bit process: the plain HKLM path is the 64-bit
  ; view, WOW6432Node the 32-bit one, where the runtime usually registers.
  !insertmacro READ_WEBVIEW2_VERSION HKCU "Software\${WEBVIEW2_CLIENT}"
  !insertmacro READ_WEBVIEW2_VERSION HKLM "SOFTWARE\WOW6432Node\${WEBVIEW2_CLIENT}"
  !insertmacro READ_WEBVIEW2_VERSION HKLM "SOFTWARE\${WEBVIEW2_CLIENT}"
FunctionEnd

; Never stops the installation: without the runtime, Tamiro is installed but
; cannot open its window until the runtime is there.
Function CheckWebView2Runtime
  Call FindWebView2Runtime
  ${If} $0 != ""
    DetailPrint "Microsoft Edge WebView2 Runtime $0 is installed."
    Return
  ${EndIf}
  DetailPrint "Microsoft Edge WebView2 Runtime is missing; ${PRODUCT} needs it to open its window."
  DetailPrint "Get it from ${WEBVIEW2_PAGE}"
  IfSilent done
  MessageBox MB_YESNO|MB_ICONINFORMATION \
    "${PRODUCT} needs the Microsoft Edge WebView2 Runtime, which is not installed on this computer.$\r$\n$\r$\nMicrosoft offers it at:$\r$\n${WEBVIEW2_PAGE}$\r$\n$\r$\nOpen that page in your browser now?" \
    IDNO done
  ExecShell "open" "${WEBVIEW2_PAGE}"
  done:
FunctionEnd

; $1 += the size of the file, in bytes.
!macro ADD_FILE_SIZE FILE
  FileOpen $0 "${FILE}" r
  FileSeek $0 0 END $2
  FileClose $0
  IntOp $1 $1 + $2
!macroend

Function .onInit
  SetShellVarContext current
FunctionEnd

Section "Tamiro"
  SetOutPath "$INSTDIR"
  Call WaitForProgramClosed
  File "/oname=${EXE}" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

  ; The same values tamiro.exe writes at every start.
  WriteRegStr HKCU "${SCHEME_KEY}" "" "URL:${APP_IDENTIFIER} protocol"
  WriteRegStr HKCU "${SCHEME_KEY}" "URL Protocol" ""
  WriteRegStr HKCU "${SCHEME_KEY}\DefaultIcon" "" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${SCHEME_KEY}\shell\open\command" "" '"$INSTDIR\${EXE}" "%1"'

  StrCpy $1 0
  !insertmacro ADD_FILE_SIZE "$INSTDIR\${EXE}"
  !insertmacro ADD_FILE_SIZE "$INSTDIR\${UNINSTALLER}"
  IntOp $1 $1 + 1023
  IntOp $1 $1 / 1024
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE},0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  Call CheckWebView2Runtime
SectionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Uninstall"
  Call un.WaitForProgramClosed
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\${EXE}"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Not /r: whatever else is in the folder is not ours, and then the folder stays.
  RMDir "$INSTDIR"

  ; A copy of tamiro.exe elsewhere that registered itself keeps its scheme.
  ReadRegStr $0 HKCU "${SCHEME_KEY}\shell\open\command" ""
  ${If} $0 == '"$INSTDIR\${EXE}" "%1"'
    DeleteRegKey HKCU "${SCHEME_KEY}"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
