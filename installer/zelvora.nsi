; Per-user setup: no administrator rights, everything under the user's own profile and HKCU.
; Made in two passes, so the uninstaller has a version block of its own (a setup's uninstaller
; otherwise carries the setup's): the first writes the uninstaller to a file, the second builds
; the setup around that file.
; makensis -DPRODUCT_NSH=product.nsh -DPROGRAM=zelvora.exe -DOUTFILE=setup.exe
;          -DEXPORT_UNINSTALLER=uninstall.exe   (first pass: OUTFILE is thrown away)
;          | -DUNINSTALLER_FILE=uninstall.exe   (second pass: the setup)
;          [-DSIGN_COMMAND="command"]   (run on the setup and the uninstaller with the file's path)
;          [-DHOMEPAGE=url] [-DSUPPORT_URL=url] [-DUPDATE_URL=url]   (for the Apps entry)
Unicode true
; The 32-bit stub does not start on a 64-bit-only Wine, and the program is 64-bit anyway.
Target amd64-unicode

!include "${PRODUCT_NSH}"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!ifdef EXPORT_UNINSTALLER
    !ifdef SIGN_COMMAND
        !uninstfinalize '${SIGN_COMMAND} "%1"' = 0
    !endif
    !uninstfinalize 'cp "%1" "${EXPORT_UNINSTALLER}"' = 0
!else ifdef UNINSTALLER_FILE
    !ifdef SIGN_COMMAND
        !finalize '${SIGN_COMMAND} "%1"' = 0
    !endif
!else
    !error "Define EXPORT_UNINSTALLER or UNINSTALLER_FILE"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT_NAME}"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUNONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
!define APP_ID_KEY "Software\Classes\AppUserModelId\${APP_ID}"
; The Run box and Start > Run look a typed name up here before the Path, where zelvora.com would
; come first: they start the program itself.
!define APP_PATHS_KEY "Software\Microsoft\Windows\CurrentVersion\App Paths\${EXE_NAME}"
!define UNINSTALLER "uninstall.exe"
!define ICON_FILE "${PRODUCT_NAME}.ico"
!define TEMP_UNINSTALLER "Uninstall ${PRODUCT_NAME}.exe"
; The running copy's options window; it agrees to end like at the end of a session.
!define WINDOW_CLASS "TformOption"
!define ENDSESSION_CLOSEAPP 0x1
!define SYNCHRONIZE_AND_QUERY 0x101000
!define MOVEFILE_REPLACE_WRITE_THROUGH 0x9
!define EXIT_PROGRAM_BUSY 3
!define ENVIRONMENT_KEY "Environment"
; zelvora.com beside zelvora.exe: command shells find it first (PATHEXT lists .COM before .EXE),
; wait for it, and get the program's text and exit code through it.
!searchreplace COMPANION "${PROGRAM}" ".exe" ".com"
!searchreplace COMPANION_NAME "${EXE_NAME}" ".exe" ".com"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT_NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
ManifestDPIAware true
BrandingText "${PRODUCT_NAME} ${PRODUCT_VERSION}"

VIProductVersion "${PRODUCT_VERSION}"
VIFileVersion "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${MAKER_NAME}"
!ifdef EXPORT_UNINSTALLER
VIAddVersionKey /LANG=1033 "FileDescription" "${UNINSTALLER_DESCRIPTION}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "${UNINSTALLER}"
!else
VIAddVersionKey /LANG=1033 "FileDescription" "${SETUP_DESCRIPTION}"
VIAddVersionKey /LANG=1033 "OriginalFilename" "${SETUP_FILE_NAME}"
!endif
VIAddVersionKey /LANG=1033 "FileVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${LEGAL_COPYRIGHT}"

!define MUI_ICON "${PRODUCT_ICON}"
!define MUI_UNICON "${PRODUCT_ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Started only when the user ticks the box.
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE_NAME}"
!define MUI_FINISHPAGE_RUN_NOTCHECKED
!insertmacro MUI_PAGE_FINISH
!ifdef EXPORT_UNINSTALLER
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!endif
!insertmacro MUI_LANGUAGE "English"

; Ends the copy that runs from this folder the way the end of a session does; a copy started
; from elsewhere is left alone. Sets $0 to "ok", to "ended" when it ended a running copy, or to
; "busy" when it is still running.
!macro DEFINE_END_RUNNING_COPY un
Function ${un}EndRunningCopy
    StrCpy $0 "ok"
    FindWindow $1 "${WINDOW_CLASS}" "${PRODUCT_NAME}"
    ${If} $1 P= 0
        Return
    ${EndIf}
    System::Call 'user32::GetWindowThreadProcessId(p r1, *i 0 r2)'
    System::Call 'kernel32::OpenProcess(i ${SYNCHRONIZE_AND_QUERY}, i 0, i r2) p .r3'
    ${If} $3 P= 0
        Return
    ${EndIf}
    System::Call 'kernel32::QueryFullProcessImageNameW(p r3, i 0, w .r4, *i ${NSIS_MAX_STRLEN})'
    ${If} $4 == "$INSTDIR\${EXE_NAME}"
        DetailPrint "Ending the running ${PRODUCT_NAME}"
        SendMessage $1 ${WM_QUERYENDSESSION} 0 ${ENDSESSION_CLOSEAPP} $5 /TIMEOUT=5000
        ${If} $5 = 0
            SendMessage $1 ${WM_ENDSESSION} 0 ${ENDSESSION_CLOSEAPP} /TIMEOUT=5000
            StrCpy $0 "busy"
        ${Else}
            SendMessage $1 ${WM_ENDSESSION} 1 ${ENDSESSION_CLOSEAPP} /TIMEOUT=5000
            System::Call 'kernel32::WaitForSingleObject(p r3, i 10000) i .r6'
            ${If} $6 <> 0
                StrCpy $0 "busy"
            ${Else}
                StrCpy $0 "ended"
            ${EndIf}
        ${EndIf}
    ${EndIf}
    System::Call 'kernel32::CloseHandle(p r3)'
FunctionEnd
!macroend
!insertmacro DEFINE_END_RUNNING_COPY ""
!ifdef EXPORT_UNINSTALLER
!insertmacro DEFINE_END_RUNNING_COPY "un."
!endif

!macro STOP_BUSY what
    MessageBox MB_ICONSTOP "${PRODUCT_NAME} is running and could not be ended. Exit it from its tray menu and ${what} again." /SD IDOK
    SetErrorLevel ${EXIT_PROGRAM_BUSY}
    Quit
!macroend

; The uninstaller started from the folder copies itself to %TEMP%, starts the copy and ends at
; once, so a caller's wait would end before anything is removed. The quiet uninstall string
; makes that copy itself and waits for it; the copy's exit code is the string's. Where the folder
; holds characters the command processor would take for its own, the uninstaller runs from the
; folder: the caller still waits, and only the uninstaller and the folder stay behind.
Function QuietUninstallString
    StrCpy $0 0
    ${Do}
        StrCpy $1 $INSTDIR 1 $0
        ${If} $1 == ""
            StrCpy $0 '"$SYSDIR\cmd.exe" /d /c copy /y "$INSTDIR\${UNINSTALLER}" "%TEMP%\${TEMP_UNINSTALLER}" >nul && start "" /wait "%TEMP%\${TEMP_UNINSTALLER}" /S _?=$INSTDIR'
            Return
        ${EndIf}
        ${If} $1 == "&"
        ${OrIf} $1 == "^"
        ${OrIf} $1 == "%"
        ${OrIf} $1 == "|"
        ${OrIf} $1 == "<"
        ${OrIf} $1 == ">"
        ${OrIf} $1 == "!"
            StrCpy $0 '"$INSTDIR\${UNINSTALLER}" /S _?=$INSTDIR'
            Return
        ${EndIf}
        IntOp $0 $0 + 1
    ${Loop}
FunctionEnd

; Gives the Start-menu shortcut the program's application user model id, so notifications
; and the taskbar show the product's name and icon. Best effort: the shortcut works without it.
!define CLSID_ShellLink "{00021401-0000-0000-C000-000000000046}"
!define IID_IShellLinkW "{000214F9-0000-0000-C000-000000000046}"
!define IID_IPersistFile "{0000010B-0000-0000-C000-000000000046}"
!define IID_IPropertyStore "{886D8EEB-8CF2-4446-8D02-CDBA1DBDCF99}"
!define PKEY_AppUserModel "{9F4C2855-9F79-4B39-A8D0-E1D42DE1D5F3}"
!define VT_LPWSTR 31
!define STGM_READWRITE 2
Function SetShortcutAppId
    Exch $R0 ; the shortcut
    Push $R1
    Push $R2
    Push $R3
    Push $R4
    Push $R5
    Push $R6
    System::Call 'ole32::CoCreateInstance(g "${CLSID_ShellLink}", p 0, i 1, g "${IID_IShellLinkW}", *p .R1) i .R6'
    ${If} $R6 = 0
        ; IPersistFile: Load 5, Save 6; IPropertyStore: SetValue 6, Commit 7; Release 2.
        System::Call '$R1->0(g "${IID_IPersistFile}", *p .R2) i .R6'
        ${If} $R6 = 0
            System::Call '$R2->5(w R0, i ${STGM_READWRITE}) i .R6'
            ${If} $R6 = 0
                System::Call '$R1->0(g "${IID_IPropertyStore}", *p .R3) i .R6'
                ${If} $R6 = 0
                    System::Call '*(&g16 "${PKEY_AppUserModel}", i 5) p .R4'
                    System::Call '*(&w${NSIS_MAX_STRLEN} "${APP_ID}") p .R5'
                    ; A PROPVARIANT: its type, three reserved words, the string, padding.
                    System::Call '*(&i2 ${VT_LPWSTR}, &i2 0, &i2 0, &i2 0, p R5, p 0) p .R6'
                    System::Call '$R3->6(p R4, p R6) i .r1'
                    ${If} $1 = 0
                        System::Call '$R3->7() i .r1'
                    ${EndIf}
                    ${If} $1 = 0
                        System::Call '$R2->6(p 0, i 1) i .r1'
                    ${EndIf}
                    System::Free $R6
                    System::Free $R5
                    System::Free $R4
                    System::Call '$R3->2()'
                ${EndIf}
            ${EndIf}
            System::Call '$R2->2()'
        ${EndIf}
        System::Call '$R1->2()'
    ${EndIf}
    Pop $R6
    Pop $R5
    Pop $R4
    Pop $R3
    Pop $R2
    Pop $R1
    Pop $R0
FunctionEnd

; The user's Path without the install folder: $0 the rest, $1 "found" when it was there.
; Takes the Path in $0. Entries are compared whole, in any letter case, with or without a
; trailing backslash.
!macro DEFINE_PATH_WITHOUT_FOLDER un
Function ${un}PathWithoutFolder
    StrCpy $2 $0
    StrCpy $0 ""
    StrCpy $1 ""
    ${Do}
        ; $3: the entry up to the next ';', $4: its length.
        StrCpy $4 0
        ${Do}
            StrCpy $5 $2 1 $4
            ${IfThen} $5 == "" ${|} ${ExitDo} ${|}
            ${IfThen} $5 == ";" ${|} ${ExitDo} ${|}
            IntOp $4 $4 + 1
        ${Loop}
        StrCpy $3 $2 $4
        IntOp $4 $4 + 1
        StrCpy $2 $2 "" $4
        ${If} $3 == "$INSTDIR"
        ${OrIf} $3 == "$INSTDIR\"
            StrCpy $1 "found"
        ${ElseIf} $3 != ""
            ${If} $0 == ""
                StrCpy $0 $3
            ${Else}
                StrCpy $0 "$0;$3"
            ${EndIf}
        ${EndIf}
        ${IfThen} $5 == "" ${|} ${ExitDo} ${|}
    ${Loop}
FunctionEnd
!macroend
!insertmacro DEFINE_PATH_WITHOUT_FOLDER ""
!ifdef EXPORT_UNINSTALLER
!insertmacro DEFINE_PATH_WITHOUT_FOLDER "un."
!endif

; A Path this script cannot hold whole is left as it is rather than cut.
!macro PATH_TOO_LONG_FOR_US path result
    StrLen ${result} "${path}"
    IntOp ${result} ${result} + 260
    IntCmp ${result} ${NSIS_MAX_STRLEN} 0 0 +2
    StrCpy ${result} "fits"
!macroend

; `zelvora` then works in every new terminal window.
Function AddFolderToPath
    ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
    !insertmacro PATH_TOO_LONG_FOR_US $0 $6
    ${If} $6 != "fits"
        DetailPrint "Your Path is too long to change here: add $INSTDIR to it yourself"
        Return
    ${EndIf}
    Call PathWithoutFolder
    ${If} $1 == "found"
        Return
    ${EndIf}
    ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
    ${If} $0 == ""
        StrCpy $0 "$INSTDIR"
    ${Else}
        StrCpy $1 $0 1 -1
        ${If} $1 == ";"
            StrCpy $0 "$0$INSTDIR"
        ${Else}
            StrCpy $0 "$0;$INSTDIR"
        ${EndIf}
    ${EndIf}
    WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" $0
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

!ifdef EXPORT_UNINSTALLER
Function un.RemoveFolderFromPath
    ReadRegStr $0 HKCU "${ENVIRONMENT_KEY}" "Path"
    !insertmacro PATH_TOO_LONG_FOR_US $0 $6
    ${If} $6 != "fits"
        Return
    ${EndIf}
    Call un.PathWithoutFolder
    ${If} $1 != "found"
        Return
    ${EndIf}
    ${If} $0 == ""
        DeleteRegValue HKCU "${ENVIRONMENT_KEY}" "Path"
    ${Else}
        WriteRegExpandStr HKCU "${ENVIRONMENT_KEY}" "Path" $0
    ${EndIf}
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd
!endif

Var Restart

; The new program goes in beside the old one and takes its place in one rename, so the folder
; never holds a half-written program.
Section "Install"
    SetOutPath "$INSTDIR"
    File "/oname=${EXE_NAME}.new" "${PROGRAM}"
    File "/oname=LICENSE.txt" "${LICENSE_FILE}"
    File "/oname=${ICON_FILE}" "${PRODUCT_ICON}"
    Call EndRunningCopy
    ${If} $0 == "busy"
        Delete "$INSTDIR\${EXE_NAME}.new"
        !insertmacro STOP_BUSY "run Setup"
    ${EndIf}
    StrCpy $Restart $0
    ; The ended program's file can stay locked for a moment after its process is gone.
    StrCpy $1 0
    ${Do}
        System::Call 'kernel32::MoveFileExW(w "$INSTDIR\${EXE_NAME}.new", w "$INSTDIR\${EXE_NAME}", i ${MOVEFILE_REPLACE_WRITE_THROUGH}) i .r2'
        ${IfThen} $2 <> 0 ${|} ${ExitDo} ${|}
        IntOp $1 $1 + 1
        ${If} $1 >= 40
            Delete "$INSTDIR\${EXE_NAME}.new"
            !insertmacro STOP_BUSY "run Setup"
        ${EndIf}
        Sleep 250
    ${Loop}

    File "/oname=${COMPANION_NAME}" "${COMPANION}"
    Call AddFolderToPath

!ifdef EXPORT_UNINSTALLER
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
!else
    File "/oname=${UNINSTALLER}" "${UNINSTALLER_FILE}"
!endif
    CreateShortcut "$SMPROGRAMS\${PRODUCT_NAME}.lnk" "$INSTDIR\${EXE_NAME}"
    Push "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
    Call SetShortcutAppId
    ; The name and icon that notifications show for the id.
    WriteRegStr HKCU "${APP_ID_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr HKCU "${APP_ID_KEY}" "IconUri" "$INSTDIR\${ICON_FILE}"
    WriteRegStr HKCU "${APP_PATHS_KEY}" "" "$INSTDIR\${EXE_NAME}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${MAKER_NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Comments" "${PRODUCT_DESCRIPTION}"
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "VersionMajor" ${PRODUCT_VERSION_MAJOR}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "VersionMinor" ${PRODUCT_VERSION_MINOR}
    ${GetTime} "" "L" $1 $2 $3 $4 $5 $6 $7
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallDate" "$3$2$1"
!ifdef HOMEPAGE
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
!endif
!ifdef SUPPORT_URL
    WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${SUPPORT_URL}"
!endif
!ifdef UPDATE_URL
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLUpdateInfo" "${UPDATE_URL}"
!endif
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXE_NAME},0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
    Call QuietUninstallString
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" $0
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $3 $4 $5
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $3

    ; The copy Setup ended comes back as at a logon: in the tray, its stored schedule armed.
    ${If} $Restart == "ended"
        Exec '"$INSTDIR\${EXE_NAME}" /AUTO'
    ${EndIf}
SectionEnd

!ifdef EXPORT_UNINSTALLER
Var Purge

Function un.onInit
    ${un.GetParameters} $1
    ClearErrors
    ${un.GetOptions} $1 "/PURGE" $2
    ${If} ${Errors}
        StrCpy $Purge 0
    ${Else}
        StrCpy $Purge 1
    ${EndIf}
FunctionEnd

; Removes the autostart value under the key only when it starts this folder's program.
!macro REMOVE_OWN_AUTOSTART key
    ReadRegStr $1 HKCU "${key}" "${PRODUCT_NAME}"
    StrCpy $2 '"$INSTDIR\${EXE_NAME}"'
    StrLen $3 $2
    StrCpy $4 $1 $3
    ${If} $4 == $2
        DeleteRegValue HKCU "${key}" "${PRODUCT_NAME}"
    ${EndIf}
!macroend

Section "Uninstall"
    Call un.EndRunningCopy
    ${If} $0 == "busy"
        !insertmacro STOP_BUSY "uninstall"
    ${EndIf}

    ; Run from a copy (the quiet uninstall string, or the copy the uninstaller makes of itself),
    ; it removes the folder's uninstaller once the starting copy has let go of it; run from the
    ; folder, it cannot remove its own file.
    StrCpy $1 0
    ${Do}
        ClearErrors
        Delete "$INSTDIR\${EXE_NAME}"
        ${If} $EXEDIR != $INSTDIR
            Delete "$INSTDIR\${UNINSTALLER}"
        ${EndIf}
        ${IfNot} ${Errors}
            ${ExitDo}
        ${EndIf}
        IntOp $1 $1 + 1
        ${IfThen} $1 >= 40 ${|} ${ExitDo} ${|}
        Sleep 250
    ${Loop}
    Delete "$INSTDIR\${EXE_NAME}.new"
    Delete "$INSTDIR\${COMPANION_NAME}"
    Call un.RemoveFolderFromPath
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\${ICON_FILE}"
    ; Only what Setup put there: a folder that also holds the user's own files stays.
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT_NAME}.lnk"

    !insertmacro REMOVE_OWN_AUTOSTART "${RUN_KEY}"
    !insertmacro REMOVE_OWN_AUTOSTART "${RUNONCE_KEY}"
    ; Another copy's registration is not ours to remove.
    ReadRegStr $1 HKCU "${APP_PATHS_KEY}" ""
    ${If} $1 == "$INSTDIR\${EXE_NAME}"
        DeleteRegKey HKCU "${APP_PATHS_KEY}"
    ${EndIf}
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    DeleteRegKey HKCU "${APP_ID_KEY}"

    ${If} $Purge = 1
        RMDir /r "$LOCALAPPDATA\${PRODUCT_NAME}"
    ${EndIf}
SectionEnd
!endif
