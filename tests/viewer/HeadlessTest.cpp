// The exports run as a script would run them: the real program, no display, files in and out.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "tests/support/DataFixtures.h"
#include "platform/window/Canvas.h"
#include "viewer/ChartScene.h"
#include "viewer/CommandLine.h"

namespace {

// Sensors 1, 2 and 4 recorded; sensor 3 reads 0.0 throughout.
const std::string FineFile =
    "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r"
    "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t6553.5\r"
    "5.3.2004\t14:7\t  0.0\t 30.0\t  0.0\t655.3\r"
    "5.3.2004\t19:7\t 40.1\t 60.0\t  0.0\t1000.0\r";

// Reads the whole file as raw bytes with no newline translation; a file that cannot be opened
// gives an empty string, which the tests treat as a failed export.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each test gets its own scratch folder, and every input and output path is built inside it
// through scratch_.
class HeadlessTest : public ::testing::Test {
 protected:
  // Status is the program's exit code, or -1 when it did not end normally (for example, killed by
  // a signal), so a crash never equals a real exit code.
  struct Run {
    int Status = -1;
    std::string Errors;
  };

  // The program with no display of any kind in its environment.
  Run View(const QStringList& arguments) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these variables means neither an X nor a Wayland display nor a chosen Qt platform
    // reaches the child, so a passing run shows the export works headless.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TERRGR_VIEWER), arguments);
    EXPECT_TRUE(program.waitForFinished(60000));
    Run run;
    run.Status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    // Standard error is kept so failed assertions can print the program's own message.
    run.Errors = program.readAllStandardError().toStdString();
    return run;
  }

  QString Write(const std::string& name, const std::string& bytes) {
    const std::string path = scratch_.File(name);
    // The temporary stream flushes and closes at the end of this statement, so the file is
    // complete before any program run reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    return QString::fromStdString(path);
  }

  // Only builds the path; nothing is created, so outputs can be checked for existence after the
  // run.
  QString Path(const std::string& name) const { return QString::fromStdString(scratch_.File(name)); }

  testsupport::ScratchFolder scratch_;
};

TEST_F(HeadlessTest, PngExportWithoutDisplayDrawsEveryRecordedSensorInItsColour) {
  const QString input = Write("fine.txt", FineFile);
  const Run run = View({"--export-png", Path("chart.png"), input});
  ASSERT_EQ(run.Status, viewer::Code(viewer::ExitStatus::Done)) << run.Errors;

  // Loading fails (null image) if the program wrote nothing or not a PNG.
  const QImage picture(Path("chart.png"));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), QSize(1200, 700));
  // The same chart in this process tells where the plot lies and which colour each sensor has.
  viewer::ChartScene scene;
  // The chart is rebuilt in-process from the same input file, so series colours and the plot
  // rectangle come from the same code the program used rather than from hard-coded numbers.
  scene.AddCampaign(viewer::LoadCampaign(input.toStdString()).Data);
  platform::PictureCanvas measure(picture.width(), picture.height());
  // The layout rectangle matches the 1200 by 700 image checked above; if the sizes differed the
  // plot would land elsewhere and the pixel counts would be meaningless.
  const platform::RectF plot =
      scene.Layout({0, 0, 1200, 700}, measure.Draw(), {true, true}).Plot;
  for (const viewer::ChartScene::Series& series : scene.AllSeries()) {
    const QRgb colour = qRgb(series.Colour.Red, series.Colour.Green, series.Colour.Blue);
    int pixels = 0;
    // The scan stays one pixel inside each edge of the plot, so the plot's border is not counted
    // as series pixels.
    for (int y = static_cast<int>(plot.Top) + 1; y < static_cast<int>(plot.Bottom()) - 1; ++y) {
      for (int x = static_cast<int>(plot.Left) + 1; x < static_cast<int>(plot.Right()) - 1; ++x) {
        // Only exact colour matches count; the comparison is a bool and adds 0 or 1.
        pixels += picture.pixel(x, y) == colour;
      }
    }
    // Sensor 3 reads 0.0 in every row: not recorded, so it starts hidden.
    if (series.Sensor == 2) EXPECT_EQ(pixels, 0);
    else EXPECT_GT(pixels, 100) << "sensor " << series.Sensor + 1;
  }
}

TEST_F(HeadlessTest, CsvExportsWriteBothFormsByteForByte) {
  const QString input = Write("fine.txt", FineFile);
  // Both CSV options in one run show that one invocation can write several exports from the same
  // input.
  const Run run = View({"--export-csv", Path("plain.csv"), "--export-csv-excel", Path("excel.csv"), input});
  ASSERT_EQ(run.Status, viewer::Code(viewer::ExitStatus::Done)) << run.Errors;
  EXPECT_EQ(FileBytes(Path("plain.csv").toStdString()),
            "Datum a čas,snim1,snim2,snim3,snim4\n"
            "2004-03-05T09:07:00,12.3,100.0,0.0,6553.5\n"
            "2004-03-05T14:07:00,0.0,30.0,0.0,655.3\n"
            "2004-03-05T19:07:00,40.1,60.0,0.0,1000.0\n");
  EXPECT_EQ(FileBytes(Path("excel.csv").toStdString()),
            "\xEF\xBB\xBF"
            "Datum a čas;snim1;snim2;snim3;snim4\r\n"
            "2004-03-05 09:07:00;12,3;100,0;0,0;6553,5\r\n"
            "2004-03-05 14:07:00;0,0;30,0;0,0;655,3\r\n"
            "2004-03-05 19:07:00;40,1;60,0;0,0;1000,0\r\n");
}

// The program run with arguments of any bytes (QProcess takes only Unicode), without a display.
int ViewBytes(const std::vector<std::string>& arguments) {
  // argv[0] is the program path itself; the const_casts only meet execv's signature, and the
  // pointers stay valid because the caller's strings outlive the child's exec.
  std::vector<char*> argv{const_cast<char*>(TERRGR_VIEWER)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // execv needs a null-terminated argument array.
  argv.push_back(nullptr);
  const pid_t child = fork();
  // Only the child (fork returned 0) clears the display variables and replaces itself with the
  // program, so the test process's own environment is untouched.
  if (child == 0) {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
    execv(TERRGR_VIEWER, argv.data());
    // If execv returns, the program could not be started; _exit(127) ends the child at once
    // without running the test process's exit handlers or flushing its copied buffers, and 127
    // fails the Done comparison.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal gives -1, like Status in View.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(HeadlessTest, NamesThatAreNotUtf8AreReadAndWrittenByteForByte) {
  const std::string input = scratch_.File("data\xfe.txt");
  std::ofstream(input, std::ios::binary) << FineFile;
  for (const char* option : {"--export-png", "--export-svg", "--export-csv", "--export-csv-excel"}) {
    SCOPED_TRACE(option);
    // option + 9 skips the nine characters of "--export-", giving suffixes such as "png" or
    // "csv-excel", so each of the four exports writes its own file under the same non-UTF-8
    // prefix.
    const std::string output = scratch_.File(std::string("out\xff-") + (option + 9));
    EXPECT_EQ(ViewBytes({option, output, input}), viewer::Code(viewer::ExitStatus::Done));
    EXPECT_FALSE(FileBytes(output).empty());
  }
  // Nothing was written under a name changed on the way.
  for (const auto& entry : std::filesystem::directory_iterator(scratch_.Path())) {
    // Each file name in the scratch folder is checked as raw bytes for this sequence, so an output
    // written under a rewritten name is caught even though the expected file also exists.
    EXPECT_EQ(entry.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos) << entry.path();
  }
}

TEST_F(HeadlessTest, FailuresEndWithTheirExitStatusAndACzechMessage) {
  const QString good = Write("fine.txt", FineFile);
  const QString bad = Write("bad.txt", FineFile + "5.3.2004\t24:7\t  1.0\t  1.0\t  1.0\t  1.0\r");
  struct Case {
    QStringList arguments;
    int status;
    std::string message;
  };
  // The first case puts a good file before the bad one: one unreadable input is enough to fail the
  // whole run with FileNotRead.
  const Case cases[] = {
      {{"--export-csv", Path("out.csv"), good, bad}, viewer::Code(viewer::ExitStatus::FileNotRead), "řádek 5: chybné pole čas „24:7“"},
      {{"--export-png", Path("out.png"), Path("missing.txt")}, viewer::Code(viewer::ExitStatus::FileNotRead), "neexistuje"},
      {{"--export-csv", Path("no-such-folder/out.csv"), good}, viewer::Code(viewer::ExitStatus::FileError), "nelze zapsat"},
      {{"--export-png", Path("no-such-folder/out.png"), good}, viewer::Code(viewer::ExitStatus::FileError),
       "nelze uložit (Invalid filename)."},
      {{"--export-svg", Path("no-such-folder/out.svg"), good}, viewer::Code(viewer::ExitStatus::FileError),
       "nelze uložit (Invalid filename)."},
      {{"--export-png", Path(""), good}, viewer::Code(viewer::ExitStatus::FileError), "nelze uložit (File access denied)."},
      {{"--export-csv", Path("out.csv")}, viewer::Code(viewer::ExitStatus::Usage), "alespoň jeden soubor"},
      {{"--export-png"}, viewer::Code(viewer::ExitStatus::Usage), "potřebuje název"},
      {{"--colour", good}, viewer::Code(viewer::ExitStatus::Usage), "Neznámá volba --colour"},
  };
  // Each case starts a fresh process; the exit status and a substring of standard error are
  // checked independently, so a right code with a wrong message still fails.
  for (const Case& c : cases) {
    const Run run = View(c.arguments);
    EXPECT_EQ(run.Status, c.status) << c.arguments.join(' ').toStdString();
    EXPECT_NE(run.Errors.find(c.message), std::string::npos) << run.Errors;
  }
}

// The targets are a named pipe and a read-only file, and every export form is tried on both.
TEST_F(HeadlessTest, ExportsReplaceOnlyWritablePlainFilesAndLeaveOthersAsTheyWere) {
  const QString good = Write("fine.txt", FineFile);
  const std::string fifo = scratch_.File("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const QString prot = Write("protected", "old");
  // Mode 0444 removes write permission for everyone, so replacing the file has to be refused
  // rather than overwritten.
  ASSERT_EQ(chmod(prot.toStdString().c_str(), 0444), 0);
  for (const char* option : {"--export-csv", "--export-csv-excel", "--export-png", "--export-svg"}) {
    for (const QString& target : {QString::fromStdString(fifo), prot}) {
      const Run run = View({option, target, good});
      EXPECT_EQ(run.Status, viewer::Code(viewer::ExitStatus::FileError)) << option << ' ' << target.toStdString();
    }
  }
  // lstat does not follow links, so this checks that the pipe itself is still a pipe after all
  // eight runs, not replaced by a regular file.
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // The read-only file must still hold exactly its old three bytes.
  EXPECT_EQ(FileBytes(prot.toStdString()), "old");
}

}  // namespace
