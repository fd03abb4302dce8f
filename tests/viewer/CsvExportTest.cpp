// Both CSV forms, byte for byte, for a small read-out and for two read-outs side by side.

#include <gtest/gtest.h>

#include "viewer/CsvExport.h"

namespace {

viewer::Campaign SmallCampaign(std::string path) {
  viewer::Campaign campaign;
  campaign.Path = std::move(path);
  // 31.12.2025 23:59 and 1.1.2026 0:0: a year end, a reading of 1000.0 and more, a sensor of zeros.
  const viewer::MinuteTime yearEnd = viewer::MinuteTimeOf({2025, 12, 31, 23, 59});
  campaign.Time = {yearEnd, yearEnd + 1};
  campaign.Reading = {{{12.3, 0.2}, {1000.0, 6553.5}, {0.0, 0.0}, {51.0, 100.0}}};
  return campaign;
}

TEST(CsvExport, StandardFormIsIsoDateTimeCommaDecimalPointAndLf) {
  const viewer::Campaign campaign = SmallCampaign("/data/kampan.txt");
  EXPECT_EQ(viewer::CsvText({&campaign}, viewer::CsvForm::Standard),
            "Datum a čas,snim1,snim2,snim3,snim4\n"
            "2025-12-31T23:59:00,12.3,1000.0,0.0,51.0\n"
            "2026-01-01T00:00:00,0.2,6553.5,0.0,100.0\n");
}

TEST(CsvExport, ExcelFormIsBomSemicolonDecimalCommaAndCrLf) {
  const viewer::Campaign campaign = SmallCampaign("/data/kampan.txt");
  EXPECT_EQ(viewer::CsvText({&campaign}, viewer::CsvForm::Excel),
            "\xEF\xBB\xBF"
            "Datum a čas;snim1;snim2;snim3;snim4\r\n"
            "2025-12-31 23:59:00;12,3;1000,0;0,0;51,0\r\n"
            "2026-01-01 00:00:00;0,2;6553,5;0,0;100,0\r\n");
}

// With several read-outs a first column tells them apart; a name holding the separator is quoted.
TEST(CsvExport, SeveralCampaignsGetAFileColumnQuotedWhereNeeded) {
  viewer::Campaign first = SmallCampaign("/data/a.txt");
  viewer::Campaign second = SmallCampaign("/data/b;\"2\".txt");
  first.Time.resize(1);
  second.Time.resize(1);
  EXPECT_EQ(viewer::CsvText({&first, &second}, viewer::CsvForm::Excel),
            "\xEF\xBB\xBF"
            "Soubor;Datum a čas;snim1;snim2;snim3;snim4\r\n"
            "a.txt;2025-12-31 23:59:00;12,3;1000,0;0,0;51,0\r\n"
            "\"b;\"\"2\"\".txt\";2025-12-31 23:59:00;12,3;1000,0;0,0;51,0\r\n");
  EXPECT_EQ(viewer::CsvText({&first, &second}, viewer::CsvForm::Standard),
            "Soubor,Datum a čas,snim1,snim2,snim3,snim4\n"
            "a.txt,2025-12-31T23:59:00,12.3,1000.0,0.0,51.0\n"
            "\"b;\"\"2\"\".txt\",2025-12-31T23:59:00,12.3,1000.0,0.0,51.0\n");
}

// A file name that a spreadsheet would run as a formula lands as text: in the Excel form behind an
// apostrophe (and quoted as any field where needed), in the standard form quoted; the rows' times
// and readings stay as they are.
TEST(CsvExport, FileNamesThatLookLikeFormulasAreWrittenAsText) {
  struct Case {
    std::string name;
    std::string excel;
    std::string standard;
  };
  const Case cases[] = {
      {"=HYPERLINK(\"x\";\"y\").txt", "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\").txt\"",
       "\"=HYPERLINK(\"\"x\"\";\"\"y\"\").txt\""},
      {"=cmd|' -C calc'!A0.txt", "'=cmd|' -C calc'!A0.txt", "\"=cmd|' -C calc'!A0.txt\""},
      {"+420.txt", "'+420.txt", "\"+420.txt\""},
      {"-1+1.txt", "'-1+1.txt", "\"-1+1.txt\""},
      {"@SUM(A1).txt", "'@SUM(A1).txt", "\"@SUM(A1).txt\""},
      {"\t=1.txt", "'\t=1.txt", "\"\t=1.txt\""},
      {"\r=1.txt", "\"'\r=1.txt\"", "\"\r=1.txt\""},
      {"a=b.txt", "a=b.txt", "a=b.txt"},
      {"'quoted.txt", "'quoted.txt", "'quoted.txt"},
  };
  viewer::Campaign other = SmallCampaign("/data/a.txt");
  other.Time.resize(1);
  for (const Case& c : cases) {
    viewer::Campaign named = SmallCampaign("/data/" + c.name);
    named.Time.resize(1);
    EXPECT_EQ(viewer::CsvText({&other, &named}, viewer::CsvForm::Excel),
              "\xEF\xBB\xBF"
              "Soubor;Datum a čas;snim1;snim2;snim3;snim4\r\n"
              "a.txt;2025-12-31 23:59:00;12,3;1000,0;0,0;51,0\r\n" +
                  c.excel + ";2025-12-31 23:59:00;12,3;1000,0;0,0;51,0\r\n")
        << c.name;
    EXPECT_EQ(viewer::CsvText({&other, &named}, viewer::CsvForm::Standard),
              "Soubor,Datum a čas,snim1,snim2,snim3,snim4\n"
              "a.txt,2025-12-31T23:59:00,12.3,1000.0,0.0,51.0\n" +
                  c.standard + ",2025-12-31T23:59:00,12.3,1000.0,0.0,51.0\n")
        << c.name;
  }
}

}  // namespace
