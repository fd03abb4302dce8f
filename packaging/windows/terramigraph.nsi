; The per-user Windows installer: no administrator rights, the programs in
; %LOCALAPPDATA%\Programs\terramigraph (another folder by /D=), Start-menu entries that start in the
; user's Documents folder, an optional desktop shortcut and an entry in the system's list of
; installed programs. The uninstaller removes what the installer put there and nothing else: the
; user's read-outs, nastav.txt, ports.conf and the read-out journal stay.
;
; The install folder keeps the list of the files the installer wrote (LIST): it marks the folder as
; an installation of ours, and it is all the uninstaller deletes. The installer writes only into an
; empty folder or an installation of ours, and there never over a file that the list does not name.
;
; Made by packaging/windows/CMakeLists.txt, which defines:
;   VERSION    the project's version          STAGE    the folder of the files to install
;   FILES      their list (ForEachFile)       LICENSE  the licence text shown
;   ICON       the program's icon             OUTFILE  the installer to write
;   PUBLISHER  the name the system shows      VIEWER   defined when terramigraph-view.exe is built

Unicode true
; 64-bit stubs: the programs are 64-bit, and so the installer runs wherever they do.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; Sharp pages at any display scaling, as the programs are.
ManifestDPIAware true
; A file that cannot be replaced (the program still running) must stop the upgrade, not be skipped.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\terramigraph"
!define MENU_FOLDER "$SMPROGRAMS\terramigraph"

Name "terramigraph ${VERSION}"
OutFile "${OUTFILE}"
!define DEFAULT_FOLDER "$LOCALAPPDATA\Programs\terramigraph"
InstallDir "${DEFAULT_FOLDER}"
BrandingText "terramigraph ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "terramigraph"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "Instalace programu terramigraph ${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_COMPONENTS
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE LeaveFolderPage
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Czech"

; FILES defines ForEachFile DO, which inserts the macro DO with the name of every file the installer
; puts into the install folder: the one list for installing and for the list the folder keeps.
!include "${FILES}"
!macro InstallFile NAME
  File "${STAGE}/${NAME}"
!macroend

; The list of the files an installation wrote: its first line LIST_HEADER, then one plain file name
; a line. The uninstaller deletes exactly these.
!define LIST "terramigraph-install.txt"
!define LIST_HEADER "terramigraph install list 1"
; The exit status of an installer that refuses its folder.
!define REFUSED_STATUS 3

; A shortcut to a program of the install folder. It starts in Documents: the program writes
; nastav.txt and its saves into the folder it starts in, and the install folder is no place for a
; user's files.
!macro Shortcut LINK PROGRAM DESCRIPTION
  SetOutPath "$DOCUMENTS"
  CreateShortcut "${LINK}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"
!macroend
!define PROGRAM_DESCRIPTION "Příprava loggeru a čtení naměřených dat"
!define STILL_RUNNING "Soubory programu nelze odstranit: $R0 nejspíš ještě běží. Ukončete jej a spusťte odinstalaci znovu."
!define STILL_RUNNING_UPGRADE "Soubory programu nelze nahradit: $R0 nejspíš ještě běží. Ukončete jej a zkuste to znovu."
!define OLD_COPY_KEPT "Dosavadní instalaci programu nelze odstranit: terramigraph nejspíš ještě běží. Ukončete jej a spusťte instalaci znovu."
!define FOLDER_NOT_OURS "Složka $INSTDIR není prázdná a není v ní dřívější instalace programu terramigraph. Zvolte prázdnou nebo novou složku."
!define FILE_NOT_OURS "Ve složce $INSTDIR je soubor $R0, který instalace programu terramigraph nezapsala, a ten instalace nepřepíše. Přesuňte jej jinam, nebo zvolte jinou složku."

; Strips the line end that FileRead leaves on VAR.
!macro TrimLineEnd VAR
  ${Do}
    StrCpy $R9 ${VAR} 1 -1
    ${If} $R9 == "$\r"
    ${OrIf} $R9 == "$\n"
      StrCpy ${VAR} ${VAR} -1
    ${Else}
      ${Break}
    ${EndIf}
  ${Loop}
!macroend

; The functions both the installer and the uninstaller call (PREFIX "" and "un."). Each takes its
; input in $R0 (and $R1), answers in $R0 and uses $R5 to $R9 as its own.
!macro ListFunctions PREFIX
; $R0: a line of the list. Answers it when it is a plain file name of the install folder (no folder,
; drive, wild card or leading dot: nothing that reaches outside or matches more), else "".
Function ${PREFIX}PlainName
  StrCpy $R5 0
  ${If} $R0 == ""
    Return
  ${EndIf}
  StrCpy $R6 $R0 1
  ${If} $R6 == "."
    StrCpy $R0 ""
    Return
  ${EndIf}
  ${Do}
    StrCpy $R6 $R0 1 $R5
    ${If} $R6 == ""
      ${Break}
    ${EndIf}
    ${If} $R6 == "\"
    ${OrIf} $R6 == "/"
    ${OrIf} $R6 == ":"
    ${OrIf} $R6 == "*"
    ${OrIf} $R6 == "?"
    ${OrIf} $R6 == '"'
    ${OrIf} $R6 == "<"
    ${OrIf} $R6 == ">"
    ${OrIf} $R6 == "|"
      StrCpy $R0 ""
      Return
    ${EndIf}
    IntOp $R5 $R5 + 1
  ${Loop}
FunctionEnd

; $R0: a folder. Answers the first program of its installation's list that runs (its file cannot be
; opened for writing), else "". Nothing is changed.
Function ${PREFIX}RunningProgram
  StrCpy $R8 $R0
  StrCpy $R0 ""
  ClearErrors
  FileOpen $R7 "$R8\${LIST}" r
  ${If} ${Errors}
    Return
  ${EndIf}
  FileRead $R7 $R6
  ${Do}
    ClearErrors
    FileRead $R7 $R0
    ${If} ${Errors}
      StrCpy $R0 ""
      ${Break}
    ${EndIf}
    !insertmacro TrimLineEnd $R0
    Call ${PREFIX}PlainName
    StrCpy $R6 $R0 4 -4
    ${If} $R6 == ".exe"
    ${AndIf} $R0 != "uninstall.exe"
    ${AndIf} ${FileExists} "$R8\$R0"
      ClearErrors
      FileOpen $R6 "$R8\$R0" a
      ${If} ${Errors}
        ${Break}
      ${EndIf}
      FileClose $R6
    ${EndIf}
  ${Loop}
  FileClose $R7
FunctionEnd
!macroend
!insertmacro ListFunctions ""
!insertmacro ListFunctions "un."

; $R0: a folder. Answers 1 when it holds an installation of ours (our list and our uninstaller), else
; 0. The uninstall key alone proves nothing: only such a folder is upgraded or uninstalled.
Function IsOurInstallation
  StrCpy $R8 $R0
  StrCpy $R0 0
  ${IfNot} ${FileExists} "$R8\uninstall.exe"
  ${OrIf} ${FileExists} "$R8\uninstall.exe\*.*"
    Return
  ${EndIf}
  ClearErrors
  FileOpen $R7 "$R8\${LIST}" r
  ${If} ${Errors}
    Return
  ${EndIf}
  FileRead $R7 $R6
  FileClose $R7
  !insertmacro TrimLineEnd $R6
  ${If} $R6 S== "${LIST_HEADER}"
    StrCpy $R0 1
  ${EndIf}
FunctionEnd

; $R0: a file name, $R1: a folder. Answers 1 when the list of the installation in that folder names
; the file, else 0.
Function IsListed
  StrCpy $R8 $R0
  StrCpy $R0 0
  ClearErrors
  FileOpen $R7 "$R1\${LIST}" r
  ${If} ${Errors}
    Return
  ${EndIf}
  FileRead $R7 $R6
  ${Do}
    ClearErrors
    FileRead $R7 $R6
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    !insertmacro TrimLineEnd $R6
    ${If} $R6 == $R8
      StrCpy $R0 1
      ${Break}
    ${EndIf}
  ${Loop}
  FileClose $R7
FunctionEnd

; A file of ours that is in the install folder without the list naming it: the user's.
!macro CheckFileIsOurs NAME
  ${If} $R2 == ""
  ${AndIf} ${FileExists} "$INSTDIR\${NAME}"
    StrCpy $R0 "${NAME}"
    StrCpy $R1 $INSTDIR
    Call IsListed
    ${If} $R0 == 0
      StrCpy $R0 "${NAME}"
      StrCpy $R2 "${FILE_NOT_OURS}"
    ${EndIf}
  ${EndIf}
!macroend

; Answers in $R2 why the install folder is refused, or "": an absent or empty folder, or an
; installation of ours whose list names every file of ours already there, is taken.
Function TargetRefusal
  StrCpy $R2 ""
  ${IfNot} ${FileExists} "$INSTDIR"
    Return
  ${EndIf}
  StrCpy $R0 $INSTDIR
  Call IsOurInstallation
  ${If} $R0 == 1
    !insertmacro ForEachFile CheckFileIsOurs
    !insertmacro CheckFileIsOurs uninstall.exe
    Return
  ${EndIf}
  ClearErrors
  FindFirst $R3 $R4 "$INSTDIR\*.*"
  ${IfNot} ${Errors}
    ${Do}
      ${If} $R4 == ""
        ${Break}
      ${EndIf}
      ${If} $R4 != "."
      ${AndIf} $R4 != ".."
        StrCpy $R2 "${FOLDER_NOT_OURS}"
        ${Break}
      ${EndIf}
      FindNext $R3 $R4
    ${Loop}
    FindClose $R3
  ${ElseIf} ${FileExists} "$INSTDIR"
    ; A file, not a folder.
    StrCpy $R2 "${FOLDER_NOT_OURS}"
  ${EndIf}
FunctionEnd

Function LeaveFolderPage
  Call TargetRefusal
  ${If} $R2 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$R2"
    Abort
  ${EndIf}
FunctionEnd

; An upgrade goes where the installed version is, when that is an installation of ours and no
; other folder was given (/D= or the folder page).
Function .onInit
  ${If} $INSTDIR != "${DEFAULT_FOLDER}"
    Return
  ${EndIf}
  ReadRegStr $R0 HKCU "${UNINST_KEY}" "InstallLocation"
  ${If} $R0 == ""
    Return
  ${EndIf}
  StrCpy $R1 $R0
  Call IsOurInstallation
  ${If} $R0 == 1
    StrCpy $INSTDIR $R1
  ${EndIf}
FunctionEnd

; An install into another folder than the installed copy's removes that copy first, by its own
; uninstaller run in place: one copy, one entry in the list of installed programs. A key that leads
; to no installation of ours is left alone.
Function RemoveCopyElsewhere
  ReadRegStr $R1 HKCU "${UNINST_KEY}" "InstallLocation"
  ${If} $R1 == ""
  ${OrIf} $R1 == $INSTDIR
    Return
  ${EndIf}
  StrCpy $R0 $R1
  Call IsOurInstallation
  ${If} $R0 != 1
    Return
  ${EndIf}
  ClearErrors
  ExecWait '"$R1\uninstall.exe" /S _?=$R1' $R0
  ${If} ${Errors}
  ${OrIf} $R0 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "${OLD_COPY_KEPT}" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; Run in place, the uninstaller cannot remove itself.
  Delete "$R1\uninstall.exe"
  RMDir "$R1"
FunctionEnd

; Nothing is written while a program of the installation runs: a half-replaced set would not start.
Function RefuseWhileRunning
  ${Do}
    StrCpy $R0 $INSTDIR
    Call RunningProgram
    ${If} $R0 == ""
      Return
    ${EndIf}
  ${LoopUntil} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${STILL_RUNNING_UPGRADE}" /SD IDCANCEL IDCANCEL`
  SetErrorLevel 2
  Quit
FunctionEnd

!macro ListFileIfNew NAME
  StrCpy $R0 "${NAME}"
  StrCpy $R1 $INSTDIR
  Call IsListed
  ${If} $R0 == 0
    FileWrite $R3 "${NAME}$\r$\n"
  ${EndIf}
!macroend

; The list, written before any file it names: the names an earlier installation of ours wrote and
; the names of this one. An install cut short leaves a folder that the next one takes.
Function WriteList
  FileOpen $R3 "$INSTDIR\${LIST}.new" w
  FileWrite $R3 "${LIST_HEADER}$\r$\n"
  ClearErrors
  FileOpen $R4 "$INSTDIR\${LIST}" r
  ${IfNot} ${Errors}
    FileRead $R4 $R0
    ${Do}
      ClearErrors
      FileRead $R4 $R0
      ${If} ${Errors}
        ${Break}
      ${EndIf}
      !insertmacro TrimLineEnd $R0
      Call PlainName
      ${If} $R0 != ""
        FileWrite $R3 "$R0$\r$\n"
      ${EndIf}
    ${Loop}
    FileClose $R4
  ${EndIf}
  !insertmacro ForEachFile ListFileIfNew
  !insertmacro ListFileIfNew uninstall.exe
  FileClose $R3
  Delete "$INSTDIR\${LIST}"
  Rename "$INSTDIR\${LIST}.new" "$INSTDIR\${LIST}"
FunctionEnd

Section "Program" SecProgram
  SectionIn RO
  ; Refused before anything is written.
  Call TargetRefusal
  ${If} $R2 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "$R2" /SD IDOK
    SetErrorLevel ${REFUSED_STATUS}
    Quit
  ${EndIf}
  Call RefuseWhileRunning
  Call RemoveCopyElsewhere
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  Call WriteList
  !insertmacro ForEachFile InstallFile

  CreateDirectory "${MENU_FOLDER}"
  !insertmacro Shortcut "${MENU_FOLDER}\terramigraph.lnk" terramigraph.exe "${PROGRAM_DESCRIPTION}"
  !ifdef VIEWER
    !insertmacro Shortcut "${MENU_FOLDER}\terramigraph-view.lnk" terramigraph-view.exe "Naměřená data v grafu"
  !endif

  WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "terramigraph"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\terramigraph.exe,0"
  WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
SectionEnd

Section "Zástupce na ploše" SecDesktop
  !insertmacro Shortcut "$DESKTOP\terramigraph.lnk" terramigraph.exe "${PROGRAM_DESCRIPTION}"
SectionEnd

; The size the list of installed programs shows, in KiB: the files of the installer's own.
Section "-EstimatedSize"
  SectionGetSize ${SecProgram} $0
  WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Function StartProgram
  SetOutPath "$DOCUMENTS"
  Exec '"$INSTDIR\terramigraph.exe"'
FunctionEnd

; Deletes the files the list names, but the uninstaller and the list themselves; sets the error flag
; when one of them cannot be deleted.
Function un.DeleteListedFiles
  ClearErrors
  FileOpen $R7 "$INSTDIR\${LIST}" r
  ${If} ${Errors}
    ClearErrors
    Return
  ${EndIf}
  FileRead $R7 $R0
  StrCpy $R4 ""
  ${Do}
    ClearErrors
    FileRead $R7 $R0
    ${If} ${Errors}
      ${Break}
    ${EndIf}
    !insertmacro TrimLineEnd $R0
    Call un.PlainName
    ${If} $R0 != ""
    ${AndIf} $R0 != "uninstall.exe"
    ${AndIf} $R0 != "${LIST}"
    ${AndIf} ${FileExists} "$INSTDIR\$R0"
      Delete "$INSTDIR\$R0"
      ${If} ${FileExists} "$INSTDIR\$R0"
      ${AndIfNot} ${FileExists} "$INSTDIR\$R0\*.*"
        StrCpy $R4 failed
      ${EndIf}
    ${EndIf}
  ${Loop}
  FileClose $R7
  ClearErrors
  ${If} $R4 != ""
    SetErrors
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ; While any program of the installation runs nothing is deleted: the uninstaller, the shortcuts and
  ; the entry stay, so that the uninstall can be repeated once it has ended.
  StrCpy $R0 $INSTDIR
  Call un.RunningProgram
  ${If} $R0 != ""
    MessageBox MB_OK|MB_ICONEXCLAMATION "${STILL_RUNNING}" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Call un.DeleteListedFiles
  ${If} ${Errors}
    StrCpy $R0 terramigraph
    MessageBox MB_OK|MB_ICONEXCLAMATION "${STILL_RUNNING}" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  Delete "$INSTDIR\${LIST}"
  ; Only when empty: a user's file in the install folder keeps it.
  RMDir "$INSTDIR"

  Delete "${MENU_FOLDER}\terramigraph.lnk"
  !ifdef VIEWER
    Delete "${MENU_FOLDER}\terramigraph-view.lnk"
  !endif
  RMDir "${MENU_FOLDER}"
  Delete "$DESKTOP\terramigraph.lnk"

  DeleteRegKey HKCU "${UNINST_KEY}"
SectionEnd
