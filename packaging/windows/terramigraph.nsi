; The per-user Windows installer: no administrator rights, the programs in
; %LOCALAPPDATA%\Programs\terramigraph (another folder by /D=), Start-menu entries that start in the
; user's Documents folder, an optional desktop shortcut and an entry in the system's list of
; installed programs. The uninstaller removes what the installer put there and nothing else: the
; user's read-outs, nastav.txt, ports.conf and the read-out journal stay.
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
; A file that cannot be replaced (the program still running) must stop the upgrade, not be skipped.
AllowSkipFiles off

!include MUI2.nsh
!include LogicLib.nsh

!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\terramigraph"
!define MENU_FOLDER "$SMPROGRAMS\terramigraph"

Name "terramigraph ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\terramigraph"
; An upgrade goes where the installed version is.
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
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
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "Czech"

; FILES defines ForEachFile DO, which inserts the macro DO with the name of every file the installer
; puts into the install folder: the one list for installing and removing.
!include "${FILES}"
!macro InstallFile NAME
  File "${STAGE}/${NAME}"
!macroend
!macro RemoveFile NAME
  Delete "$INSTDIR\${NAME}"
!macroend

; A shortcut to a program of the install folder. It starts in Documents: the program writes
; nastav.txt and its saves into the folder it starts in, and the install folder is no place for a
; user's files.
!macro Shortcut LINK PROGRAM DESCRIPTION
  SetOutPath "$DOCUMENTS"
  CreateShortcut "${LINK}" "$INSTDIR\${PROGRAM}" "" "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"
!macroend
!define PROGRAM_DESCRIPTION "Příprava loggeru a čtení naměřených dat"
!define STILL_RUNNING "Soubory programu nelze odstranit: terramigraph nejspíš ještě běží. Ukončete jej a spusťte odinstalaci znovu."

!define OLD_COPY_KEPT "Dosavadní instalaci programu nelze odstranit: terramigraph nejspíš ještě běží. Ukončete jej a spusťte instalaci znovu."

; An install into another folder than the installed copy's removes that copy first, by its own
; uninstaller run in place: one copy, one entry in the list of installed programs.
Function RemoveCopyElsewhere
  ReadRegStr $0 HKCU "${UNINST_KEY}" "InstallLocation"
  ${If} $0 == ""
  ${OrIf} $0 == $INSTDIR
  ${OrIfNot} ${FileExists} "$0\uninstall.exe"
    Return
  ${EndIf}
  ClearErrors
  ExecWait '"$0\uninstall.exe" /S _?=$0' $1
  ${If} ${Errors}
  ${OrIf} $1 != 0
    MessageBox MB_OK|MB_ICONEXCLAMATION "${OLD_COPY_KEPT}" /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
  ; Run in place, the uninstaller cannot remove itself.
  Delete "$0\uninstall.exe"
  RMDir "$0"
FunctionEnd

Section "Program" SecProgram
  SectionIn RO
  Call RemoveCopyElsewhere
  SetOutPath "$INSTDIR"
  !insertmacro ForEachFile InstallFile
  WriteUninstaller "$INSTDIR\uninstall.exe"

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

Section "Uninstall"
  ClearErrors
  !insertmacro ForEachFile RemoveFile
  ${If} ${Errors}
    ; A program still running keeps its file. The uninstaller, the shortcuts and the entry stay, so
    ; that the uninstall can be repeated once it has ended.
    MessageBox MB_OK|MB_ICONEXCLAMATION "${STILL_RUNNING}" /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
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
