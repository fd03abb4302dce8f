// The PDF report as a user gets it: the real program without a display, the file checked by the
// tools made for PDFs (qpdf, pdftotext, pdftoppm).

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "tests/support/DataFixtures.h"
#include "viewer/ChartScene.h"
#include "viewer/CommandLine.h"
#include "viewer/PdfCanvas.h"

namespace {

// Sensors 1, 2 and 4 recorded every 10 minutes; sensor 3 reads 0.0 throughout. The name is a
// journal entry's, which carries the time of the read-out.
const std::string EntryName = "2026-12-17_103512_zacatek-2004-03-05_0907.txt";
// Rows at 9:07, 9:17 and 9:27 give the 10-minute interval and the three-row count that the report
// must show.
const std::string Readout =
    "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r"
    "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t 55.5\r"
    "5.3.2004\t9:17\t  0.0\t 30.0\t  0.0\t 65.3\r"
    "5.3.2004\t9:27\t 40.1\t 60.0\t  0.0\t 10.0\r";

std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct ToolRun {
  int Status = -1;
  std::string Out;
  std::string Errors;
};

// Like View in the headless test, but standard output is kept too, since pdftotext writes its text
// there.
ToolRun Start(const QString& program, const QStringList& arguments) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  ToolRun run;
  run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = process.readAllStandardOutput().toStdString();
  run.Errors = process.readAllStandardError().toStdString();
  return run;
}

class PdfReport : public ::testing::Test {
 protected:
  QString Path(const std::string& name) const { return QString::fromStdString(scratch_.File(name)); }

  // The report of the read-out above, written to name.
  QString Export(const std::string& name) {
    // The input is rewritten under the same name on every call, so two exports in one test read
    // identical bytes.
    const std::string input = scratch_.File(EntryName);
    std::ofstream(input, std::ios::binary) << Readout;
    const ToolRun run = Start(QStringLiteral(TERRGR_VIEWER), {"--export-pdf", Path(name), QString::fromStdString(input)});
    // EXPECT rather than ASSERT: the path is returned anyway and the caller's own checks then fail
    // on the missing or wrong file.
    EXPECT_EQ(run.Status, viewer::Code(viewer::ExitStatus::Done)) << run.Errors;
    return Path(name);
  }

  testsupport::ScratchFolder scratch_;
};

TEST_F(PdfReport, PassesQpdfAndGivesBackTheCzechHeaderAndTheTablesNumbers) {
  const QString pdf = Export("report.pdf");
  // qpdf exits 0 only when it finds no structural errors in the file.
  const ToolRun check = Start("qpdf", {"--check", pdf});
  EXPECT_EQ(check.Status, 0) << check.Out << check.Errors;

  // With -layout each table row stays on one line, which the " +" patterns below rely on; "-"
  // sends the text to standard output.
  const ToolRun text = Start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
  ASSERT_EQ(text.Status, 0) << text.Errors;
  for (const char* expected :
       {"Protokol měření", "Začátek měření:", "5.3.2004 9:07", "Interval:", "10 min", "Snímače:", "1, 2, 4",
        "Rozlišení:", "0,1 %", "Počet měření:", "Čas vyčtení:", "17.12.2026 10:35:12", "Průměr %",
        "Poslední měření", "Vytvořil terramigraph-view"}) {
    EXPECT_NE(text.Out.find(expected), std::string::npos) << expected << "\n" << text.Out;
  }
  // Per sensor: first and last time, minimum, maximum, mean, count; sensor 3 was not recorded.
  for (const char* row : {"Snímač 1 +5.3.2004 9:07 +5.3.2004 9:27 +0,0 +40,1 +17,47 +3",
                          "Snímač 2 +5.3.2004 9:07 +5.3.2004 9:27 +30,0 +100,0 +63,33 +3",
                          "Snímač 4 +5.3.2004 9:07 +5.3.2004 9:27 +10,0 +65,3 +43,60 +3"}) {
    // Means traced from the rows: sensor 1 (12.3+0.0+40.1)/3 = 17.466… → "17,47"; sensor 2 190/3 →
    // "63,33"; sensor 4 130.8/3 → "43,60", each shown with a decimal comma.
    EXPECT_TRUE(QString::fromStdString(text.Out).contains(QRegularExpression(QString::fromUtf8(row)))) << row;
  }
  // Sensor 3 may be named elsewhere, but never followed by a time, i.e. no table row.
  EXPECT_FALSE(QString::fromStdString(text.Out).contains(QRegularExpression("Snímač 3 +5")));
}

TEST_F(PdfReport, RendersWithTheChartDrawnInTheSeriesColours) {
  const QString pdf = Export("report.pdf");
  // With -singlefile pdftoppm writes one image named by the prefix plus ".png", which the next
  // line loads.
  const ToolRun render = Start("pdftoppm", {"-r", "100", "-png", "-singlefile", pdf, Path("page")});
  ASSERT_EQ(render.Status, 0) << render.Errors;
  const QImage page(Path("page.png"));
  ASSERT_FALSE(page.isNull());
  // A4 at 100 pixels per inch.
  EXPECT_EQ(page.size(), QSize(827, 1170));
  const auto pixelsOf = [&](platform::Colour colour) {
    int count = 0;
    for (int y = 0; y < page.height(); ++y) {
      for (int x = 0; x < page.width(); ++x) {
        const QRgb pixel = page.pixel(x, y);
        // A pixel counts when its summed channel difference from the colour is under 24, which
        // lets slightly blended edge pixels still count.
        count += std::abs(qRed(pixel) - colour.Red) + std::abs(qGreen(pixel) - colour.Green) +
                     std::abs(qBlue(pixel) - colour.Blue) < 24;
      }
    }
    return count;
  };
  // The legend's and the table's swatches take some 200 pixels; each line across the plot far more.
  for (const int sensor : {0, 1, 3}) EXPECT_GT(pixelsOf(viewer::SeriesColour(sensor)), 600) << "sensor " << sensor + 1;
  // Sensor 3 is hidden: only its legend's outline.
  EXPECT_LT(pixelsOf(viewer::SeriesColour(2)), 200);
}

TEST_F(PdfReport, SameFilesGiveTheSameBytesWithNoTimeInThem) {
  const std::string first = FileBytes(Export("one.pdf").toStdString());
  const std::string second = FileBytes(Export("two.pdf").toStdString());
  EXPECT_EQ(first, second);
  // Without creation or modification dates, two exports of the same input can be identical byte
  // for byte, which the comparison above needs.
  EXPECT_EQ(first.find("/CreationDate"), std::string::npos);
  EXPECT_EQ(first.find("/ModDate"), std::string::npos);
  // The fixture the Windows build must write too.
  EXPECT_EQ(first, FileBytes(TERRGR_REPORT_FIXTURE));
}

TEST_F(PdfReport, TargetsThatCannotBeWrittenAreRefusedAndLeftAsTheyWere) {
  const std::string input = scratch_.File(EntryName);
  std::ofstream(input, std::ios::binary) << Readout;
  const std::string folder = scratch_.File("folder.pdf");
  std::filesystem::create_directory(folder);
  const std::string prot = scratch_.File("protected.pdf");
  std::ofstream(prot, std::ios::binary) << "old";
  ASSERT_EQ(chmod(prot.c_str(), 0444), 0);
  // Three refusals: a folder with the target's name, a read-only file, and a path whose folder
  // does not exist.
  for (const std::string& target : {folder, prot, scratch_.File("missing/report.pdf")}) {
    const ToolRun run = Start(QStringLiteral(TERRGR_VIEWER), {"--export-pdf", QString::fromStdString(target),
                                                          QString::fromStdString(input)});
    EXPECT_EQ(run.Status, viewer::Code(viewer::ExitStatus::FileError)) << target;
    EXPECT_NE(run.Errors.find("Protokol „" + target + "“ nelze uložit ("), std::string::npos) << run.Errors;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(FileBytes(prot), "old");
  // Nothing half-written beside them.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch_.Path())) ++entries;
  // Three entries are expected: the input, the folder and the read-only file; any leftover
  // temporary file from a refused write would raise the count.
  EXPECT_EQ(entries, 3);
}

TEST(PdfText, CzechLettersBecomeTheirWindows1250BytesAndTheRestAQuestionMark) {
  struct Case {
    std::string utf8;
    std::string encoded;
  };
  const Case cases[] = {
      {"Snímač", "Sn\xED" "ma\xE8"},
      {"ěščřžýáíéůú ĚŠČŘŽÝÁÍÉŮÚ ďťň ĎŤŇ", "\xEC\x9A\xE8\xF8\x9E\xFD\xE1\xED\xE9\xF9\xFA \xCC\x8A\xC8\xD8\x8E\xDD\xC1\xCD\xC9\xD9\xDA \xEF\x9D\xF2 \xCF\x8D\xD2"},
      {"10 % – €", "10 % \x96 \x80"},
      {"→ ∞", "? ?"},
      {std::string("a\xFF" "b\xC4"), "a?b?"},
      {"tab\there", "tab?here"},
  };
  // The cases cover Czech letters, typographic signs, characters with no byte in the table,
  // invalid UTF-8 bytes and a tab, each of the last three ending as "?".
  for (const Case& c : cases) EXPECT_EQ(viewer::PdfEncoded(c.utf8), c.encoded) << c.utf8;
}

TEST(PdfText, WidthsAreHelveticasForTheLettersShown) {
  // Helvetica: "A" 667, "č" as "c" 500, "ť" 317; bold "Ř" 722; at 10 points.
  EXPECT_DOUBLE_EQ(viewer::HelveticaWidth("Ačť", 10, false), 14.84);
  // Bold uses its own table: 722 × 10 / 1000 = 7.22.
  EXPECT_DOUBLE_EQ(viewer::HelveticaWidth("Ř", 10, true), 7.22);
}

}  // namespace
