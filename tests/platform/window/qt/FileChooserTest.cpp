// The Qt backend's file dialog: the list it shows, what a typed name asks for, and the dialog
// driven from the keyboard as a user would.

#include <functional>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include "platform/window/qt/FileChooser.h"
#include "platform/window/qt/FolderModel.h"

// Names in failures as text.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using platform::qt::ChooserMode;
using platform::qt::FileChooser;
using platform::qt::FolderEntry;
using platform::qt::ListFolder;
using platform::qt::ReadTypedNames;
using platform::qt::SortEntries;
using platform::qt::TypedChoice;
using Kind = TypedChoice::Kind;

// Each test gets its own temporary folder, which is deleted with the fixture. Root gives its
// canonical path, so that paths built here can be compared with the folder and chosen paths that
// the dialog and ReadTypedNames report.
class FileChooserTest : public ::testing::Test {
protected:
  // A name ending in '/' is a folder; a file gets that many bytes and that modification time.
  void Make(const QString& name, qint64 bytes = 1, qint64 modifiedMs = 1'700'000'000'000) {
    if (name.endsWith(QLatin1Char('/'))) {
      ASSERT_TRUE(QDir(root_.path()).mkpath(name));
      return;
    }
    QFile file(Path(name));
    // An ASSERT failing here returns only from Make, not from the calling test, which then goes on
    // without the entry.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(QByteArray(bytes, 'x')), bytes);
    // Flushing puts the bytes in the file before the time is set, so that no later write at close
    // moves the modification time that the sort cases depend on.
    ASSERT_TRUE(file.flush());
    ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(modifiedMs), QFileDevice::FileModificationTime));
  }
  QString Path(const QString& name) const { return root_path_ + QLatin1Char('/') + name; }
  const QString& Root() const { return root_path_; }

  // Only the names are kept, so a mismatch prints as a list of texts through the PrintTo above.
  static std::vector<QString> Names(const std::vector<FolderEntry>& entries) {
    std::vector<QString> names;
    for (const FolderEntry& entry : entries) names.push_back(entry.Name);
    return names;
  }

  // Runs the dialog; `user` acts on it once it is up. Gives exec()'s result.
  static int Drive(FileChooser& dialog, const std::function<void(FileChooser&)>& user) {
    // A zero-delay timer fires only once exec() below is running its event loop, so `user` acts on
    // a shown dialog. The wait first lets the opening listing finish, so the rows are there to act
    // on.
    QTimer::singleShot(0, &dialog, [&] {
      EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.List().Listing(); }));
      user(dialog);
      // Whatever the user left open ends here, so that a failing case cannot hang the suite.
      QTimer::singleShot(0, &dialog, [&] {
        if (dialog.isVisible()) dialog.reject();
      });
    });
    return dialog.exec();
  }

private:
  QTemporaryDir root_;
  // This is declared after root_, so it is initialised from a folder that already exists.
  QString root_path_ = QDir(root_.path()).canonicalPath();
};

TEST_F(FileChooserTest, TheListShowsFoldersFirstThenTheMatchingFilesInNaturalOrderAndNoHiddenEntries) {
  // The dot-named file and folder must be absent from every case. z-folder still precedes every
  // file, because folders come first.
  for (const char* name : {"a10.txt", "a2.txt", "B1.TXT", "měření 3.txt", "Měření 20.txt", "notes.csv", "cz.txt",
                           "ch.txt", "h.txt", ".hidden.txt", "z-folder/", "A-folder/", ".hidden-folder/"}) {
    Make(QString::fromUtf8(name));
  }
  // Czech order: "ch" is a letter of its own, after "h".
  const std::vector<QString> txt = {"A-folder",      "z-folder", "a2.txt", "a10.txt", "B1.TXT",     "cz.txt",
                                    "h.txt",         "ch.txt",   "měření 3.txt", "Měření 20.txt"};
  // In txt, a2 precedes a10 because digit runs compare by value, B1.TXT sits among the lower-case
  // names, and měření 3 precedes Měření 20 by its number.
  std::vector<QString> everything = txt;
  everything.push_back("notes.csv");
  // "*.TXT" also matches the lower-case .txt files, so pattern matching ignores case. Two patterns
  // give one merged, sorted list, and folders stay even when no file matches, as with "*.pdf".
  const struct {
    QStringList Patterns;
    std::vector<QString> Expected;
  } cases[] = {
      {{"*.txt"}, txt},
      {{"*"}, everything},
      {{"*.csv", "*.TXT"}, everything},
      {{"*.pdf"}, {"A-folder", "z-folder"}},
  };
  for (const auto& c : cases) {
    // The empty stop token can never be stopped, so each listing runs to the end.
    EXPECT_EQ(Names(ListFolder(Root(), c.Patterns, {})), c.Expected) << c.Patterns.join(' ').toStdString();
  }
}

TEST_F(FileChooserTest, AListingGivenUpGivesNothing) {
  Make("a.txt");
  std::stop_source stop;
  // Because the stop is requested before ListFolder starts, not even a.txt may come back.
  stop.request_stop();
  EXPECT_TRUE(ListFolder(Root(), {"*"}, stop.get_token()).empty());
  EXPECT_TRUE(ListFolder(Path("missing"), {"*"}, {}).empty());
}

// The tie-break follows the column's direction: a.txt and c.csv share 100 bytes and come a, c
// ascending but c, a descending. a.txt and d.txt share a modified time and swap the same way. sub
// leads in every order, descending too.
TEST_F(FileChooserTest, EachColumnSortsBothWaysWithFoldersFirstAndNamesBreakingTies) {
  Make("b.txt", 300, 3'000'000);
  Make("a.txt", 100, 2'000'000);
  Make("c.csv", 100, 1'000'000);
  Make("d.txt", 200, 2'000'000);
  Make("sub/");
  const struct {
    int Column;
    Qt::SortOrder Order;
    std::vector<QString> Expected;
  } cases[] = {
      {platform::qt::NameColumn, Qt::DescendingOrder, {"sub", "d.txt", "c.csv", "b.txt", "a.txt"}},
      {platform::qt::SizeColumn, Qt::AscendingOrder, {"sub", "a.txt", "c.csv", "d.txt", "b.txt"}},
      {platform::qt::SizeColumn, Qt::DescendingOrder, {"sub", "b.txt", "d.txt", "c.csv", "a.txt"}},
      {platform::qt::KindColumn, Qt::AscendingOrder, {"sub", "c.csv", "a.txt", "b.txt", "d.txt"}},
      {platform::qt::ModifiedColumn, Qt::AscendingOrder, {"sub", "c.csv", "a.txt", "d.txt", "b.txt"}},
      {platform::qt::ModifiedColumn, Qt::DescendingOrder, {"sub", "b.txt", "d.txt", "a.txt", "c.csv"}},
  };
  for (const auto& c : cases) {
    // The folder is listed afresh for each case, so no sort starts from the previous case's order.
    std::vector<FolderEntry> entries = ListFolder(Root(), {"*"}, {});
    SortEntries(entries, c.Column, c.Order);
    EXPECT_EQ(Names(entries), c.Expected) << "column " << c.Column << " order " << c.Order;
  }
}

TEST_F(FileChooserTest, ATypedNameEntersAFolderChoosesAFileOrSaysWhatIsWrong) {
  Make("a.txt");
  Make("b.txt");
  Make("report.csv");
  Make("star*.txt");
  Make("sub/");
  // open needs existing files. anyName accepts a new file but still needs its folder. several
  // takes quoted names, which open reads as one name with the quotes in it.
  const ChooserMode open{.Save = false, .Several = false, .MustExist = true, .DefaultExtension = {}};
  const ChooserMode several{.Save = false, .Several = true, .MustExist = true, .DefaultExtension = {}};
  const ChooserMode anyName{.Save = false, .Several = false, .MustExist = false, .DefaultExtension = {}};
  const ChooserMode save{.Save = true, .Several = false, .MustExist = false, .DefaultExtension = "csv"};
  // ListOnly keeps the typed pattern itself in Paths. A pattern with a folder part is looked up as
  // a name and refused, and an existing file whose name holds a star is chosen rather than listed.
  // In save mode, csv is added to "new" and "new." but not to "new.v1", and "report" becomes the
  // existing report.csv, which asks first.
  const struct {
    const char* Typed;
    ChooserMode Mode;
    Kind Expected;
    QStringList Paths;
    const char* Told;
  } cases[] = {
      {"", open, Kind::Nothing, {}, ""},
      {"   ", open, Kind::Nothing, {}, ""},
      {"sub", open, Kind::EnterFolder, {Path("sub")}, ""},
      {"sub/../sub/", save, Kind::EnterFolder, {Path("sub")}, ""},
      {"a.txt", open, Kind::Choose, {Path("a.txt")}, ""},
      {"sub/../a.txt", open, Kind::Choose, {Path("a.txt")}, ""},
      {"missing.txt", open, Kind::Refuse, {}, "Soubor nenalezen"},
      {"missing.txt", anyName, Kind::Choose, {Path("missing.txt")}, ""},
      {"nowhere/a.txt", anyName, Kind::Refuse, {}, "Složka neexistuje"},
      {"\"a.txt\" \"b.txt\"", several, Kind::Choose, {Path("a.txt"), Path("b.txt")}, ""},
      {"\"a.txt\" \"gone.txt\"", several, Kind::Refuse, {}, "gone.txt\nSoubor nenalezen"},
      {"\"a.txt\"", open, Kind::Refuse, {}, "Soubor nenalezen"},
      {"*.csv", open, Kind::ListOnly, {"*.csv"}, ""},
      {"a?txt", save, Kind::ListOnly, {"a?txt"}, ""},
      {"sub/*.txt", open, Kind::Refuse, {}, "Soubor nenalezen"},
      {"star*.txt", open, Kind::Choose, {Path("star*.txt")}, ""},
      {"new", save, Kind::Choose, {Path("new.csv")}, ""},
      {"new.", save, Kind::Choose, {Path("new.csv")}, ""},
      {"new.v1", save, Kind::Choose, {Path("new.v1")}, ""},
      {"report", save, Kind::AskToReplace, {Path("report.csv")}, ""},
      {"a.txt", save, Kind::AskToReplace, {Path("a.txt")}, ""},
  };
  for (const auto& c : cases) {
    const TypedChoice choice = ReadTypedNames(QString::fromUtf8(c.Typed), Root(), c.Mode);
    EXPECT_EQ(choice.What, c.Expected) << c.Typed;
    EXPECT_EQ(choice.Paths, c.Paths) << c.Typed;
    // The check uses contains rather than equality, so each case checks only the part of the
    // message it gives; with several names, the refused name comes before the reason.
    EXPECT_TRUE(choice.Message.contains(QString::fromUtf8(c.Told))) << c.Typed << ": " << choice.Message.toStdString();
  }
  // A lone "~" means the home folder, whatever the current one is.
  EXPECT_EQ(ReadTypedNames("~", Root(), open).Paths, QStringList{QDir::homePath()});
}

TEST_F(FileChooserTest, TheFolderIsListedAfterTheDialogIsUpNotBeforeAndARelistingReplacesTheList) {
  Make("a.txt");
  Make("b.txt");
  FileChooser dialog({}, Root(), {}, {}, {});
  // Set up and shown at once: the entries come later, from the listing's own thread.
  EXPECT_EQ(dialog.List().rowCount(), 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.List().rowCount() == 2; }));
  Make("c.txt");
  // The second Enter comes while the first may still be listing. Three rows once listing stops
  // show that the second listing replaced the list rather than adding to it.
  dialog.Enter(Root());
  dialog.Enter(Root());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.List().Listing(); }));
  EXPECT_EQ(dialog.List().rowCount(), 3);
}

TEST_F(FileChooserTest, ATypedPathAndReturnChoosesTheFileAndATypedPatternListsWhatItMatches) {
  Make("a.txt");
  Make("b.csv");
  Make("sub/");
  Make("sub/inner.txt");
  // The only filter shows "*.txt". The typed "*.csv" then lists sub and b.csv, with the folder
  // first, which puts b.csv at Entry(1).
  FileChooser dialog({}, Root(), {}, {{"Data loggeru (*.txt)", {"*.txt"}}}, {});
  EXPECT_EQ(dialog.windowTitle(), "Otevřít");
  const int result = Drive(dialog, [&](FileChooser& shown) {
    auto* name = shown.findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    // The name field has focus as the dialog opens, so typing goes where a user's would.
    EXPECT_TRUE(name->hasFocus());
    QTest::keyClicks(name, "*.csv");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.List().Listing(); }));
    ASSERT_EQ(shown.List().rowCount(), 2);
    EXPECT_EQ(shown.List().Entry(1).Name, "b.csv");
    name->clear();
    QTest::keyClicks(name, "sub");
    QTest::keyClick(name, Qt::Key_Return);
    // Entering a folder through the field empties it, so the next name starts from nothing.
    EXPECT_EQ(shown.Folder(), Path("sub"));
    EXPECT_TRUE(name->text().isEmpty());
    // An absolute path is taken as typed, although the dialog now shows sub.
    QTest::keyClicks(name, Path("sub/inner.txt"));
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.Chosen(), QStringList{Path("sub/inner.txt")});
}

TEST_F(FileChooserTest, ReturnInTheListOpensAFolderWithoutChoosingTheNameAndChoosesAFile) {
  Make("a.txt");
  Make("sub/");
  Make("sub/inner.txt");
  // A name in the field that would be taken if Return in the list also pressed the dialog's button.
  FileChooser dialog({}, Root(), "a.txt", {}, {.Save = false, .Several = false, .MustExist = false, .DefaultExtension = {}});
  const int result = Drive(dialog, [&](FileChooser& shown) {
    auto* list = shown.findChild<QTreeView*>();
    ASSERT_NE(list, nullptr);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));  // the folder comes first
    // With MustExist off, "a.txt" in the field would be accepted at once. The dialog staying up
    // and showing sub proves that Return went to the list.
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(shown.isVisible());
    EXPECT_EQ(shown.Folder(), Path("sub"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.List().Listing(); }));
    // After the wait, index 0 is inner.txt, the only entry in sub.
    list->setCurrentIndex(list->model()->index(0, 0));
    QTest::keyClick(list, Qt::Key_Return);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.Chosen(), QStringList{Path("sub/inner.txt")});
}

TEST_F(FileChooserTest, SavingOverAnExistingFileAsksAndNoKeepsTheDialogOpen) {
  Make("report.csv");
  FileChooser dialog({}, Root(), "report", {{"CSV (*.csv)", {"*.csv"}}},
                     {.Save = true, .Several = false, .MustExist = false, .DefaultExtension = "csv"});
  EXPECT_EQ(dialog.windowTitle(), "Uložit jako");
  std::vector<QString> questions;
  // Each answer is queued before its key press, because the box's exec() blocks inside keyClick.
  // The timer then fires in the box's event loop, finds the box as the active modal widget,
  // records its text and clicks. button is copied because answer returns before the timer fires.
  const auto answer = [&](QMessageBox::StandardButton button) {
    QTimer::singleShot(0, [&, button] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      questions.push_back(box->text());
      box->button(button)->click();
    });
  };
  const int result = Drive(dialog, [&](FileChooser& shown) {
    auto* name = shown.findChild<QLineEdit*>();
    // "report" has no extension, so the default csv makes it report.csv, which exists. No keeps
    // the dialog open on the same name, so the second Return asks the same question again.
    answer(QMessageBox::No);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(shown.isVisible());
    answer(QMessageBox::Yes);
    QTest::keyClick(name, Qt::Key_Return);
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.Chosen(), QStringList{Path("report.csv")});
  const QString question = Path("report.csv") + " již existuje.\nChcete jej nahradit?";
  // Both questions name the full path with the added extension.
  EXPECT_EQ(questions, (std::vector<QString>{question, question}));
}

}  // namespace
