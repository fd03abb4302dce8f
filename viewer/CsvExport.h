#pragma once
// Read-outs as CSV for spreadsheets, in two forms: the standard one (ISO 8601 local date-time,
// comma, decimal point, UTF-8, LF) and the one a Czech spreadsheet opens without asking (semicolon,
// decimal comma, CRLF, UTF-8 with a byte-order mark). All four sensor columns, as in the file.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/ViewRows.h"

namespace viewer {

enum class CsvForm { Standard, Excel };

// The text, a line at a time: a header line, then the rows of each campaign in turn. With more than
// one campaign a first column names the file each row comes from; a name that a spreadsheet would
// take for a formula (one beginning with =, +, -, @, a tab or a carriage return) is written as text:
// behind an apostrophe in the Excel form, quoted in the standard form.
void WriteCsvText(const std::vector<const Campaign*>& campaigns, CsvForm form,
                  const std::function<void(std::string_view)>& write);
// The same as one text.
[[nodiscard]] std::string CsvText(const std::vector<const Campaign*>& campaigns, CsvForm form);

// Writes the text into a file, created or replaced, without holding it whole; throws
// platform::IoError when it cannot.
void WriteCsv(const std::string& path, const std::vector<const Campaign*>& campaigns, CsvForm form);

}  // namespace viewer
