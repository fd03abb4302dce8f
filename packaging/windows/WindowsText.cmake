# cmake -DIN=FILE [-DSECTION=TITLE] -DOUT=FILE -P WindowsText.cmake
# Writes the text file IN (or only its Markdown section "## TITLE", up to its subsection
# "### Building" or the next section) as OUT with CRLF line ends and a UTF-8 byte-order mark, so that
# any Notepad shows it right.
file(READ "${IN}" text)
if(DEFINED SECTION)
  string(FIND "\n${text}" "\n## ${SECTION}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "${IN} has no section '## ${SECTION}'")
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n## " next_section)
  string(FIND "${text}" "\n### Building" building)
  if(building EQUAL -1 OR (NOT next_section EQUAL -1 AND next_section LESS building))
    set(building ${next_section})
  endif()
  string(SUBSTRING "${text}" 0 ${building} text)
  string(APPEND text "\n")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUT}" "${bom}${text}")
