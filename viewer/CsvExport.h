#pragma once
// Read-outs as CSV for spreadsheets, in two forms: the standard one (ISO 8601 local date-time,
// comma, decimal point, UTF-8, LF) and the one a Czech spreadsheet opens without asking (semicolon,
// decimal comma, CRLF, UTF-8 with a byte-order mark). All four sensor columns, as in the file.

#include <string>
#include <vector>

#include "viewer/ViewRows.h"

namespace viewer {

enum class CsvForm { Standard, Excel };

// The whole text: a header line, then the rows of each campaign in turn. With more than one
// campaign a first column names the file each row comes from.
[[nodiscard]] std::string CsvText(const std::vector<const Campaign*>& campaigns, CsvForm form);

// Writes CsvText into a file, created or replaced; throws platform::IoError when it cannot.
void WriteCsv(const std::string& path, const std::vector<const Campaign*>& campaigns, CsvForm form);

}  // namespace viewer
