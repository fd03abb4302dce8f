#pragma once
// The Qt backend's dialog for opening files and for saving one, in the program's Czech. Its list is
// a FolderModel: however large the folder, the window's thread never waits for it.

#include <string>
#include <utility>
#include <vector>

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

namespace platform::qt {

class FolderModel;

struct ChooserMode {
  bool Save = false;
  // Several files may be chosen at once: the name field then holds "a.txt" "b.txt".
  bool Several = false;
  // Only files that exist may be chosen.
  bool MustExist = true;
  // Without a dot; a saved name without an extension gets it.
  std::string DefaultExtension;
};

// What the text of the name field asks for when the user presses the dialog's button.
struct TypedChoice {
  enum class Kind { Nothing, EnterFolder, ListOnly, Choose, AskToReplace, Refuse };
  Kind What = Kind::Nothing;
  // EnterFolder: the folder; ListOnly: the pattern ("*.csv"); Choose and AskToReplace: the files,
  // absolute.
  QStringList Paths;
  // Refuse: what the user is told.
  QString Message;
};

// Names are read against the folder shown; "~/" is the home folder.
[[nodiscard]] TypedChoice ReadTypedNames(const QString& typed, const QString& folder, const ChooserMode& mode);

class FileChooser final : public QDialog {
public:
  // One line of the type list: its text and its patterns.
  using TypeLine = std::pair<QString, QStringList>;

  // title empty: "Otevřít" or "Uložit jako". startName may be a path: the dialog then starts in its
  // folder. No type lines: every file, and no type list.
  FileChooser(const QString& title, const QString& startFolder, const QString& startName,
              std::vector<TypeLine> types, ChooserMode mode);
  ~FileChooser() override;

  // The files chosen, once exec() has been accepted.
  [[nodiscard]] const QStringList& Chosen() const { return chosen_; }
  [[nodiscard]] const QString& Folder() const { return folder_; }
  [[nodiscard]] FolderModel& List() const { return *model_; }

  void Enter(const QString& folder);

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  void Activate(const QModelIndex& index);
  void TakeSelectedNames();
  void Choose();
  [[nodiscard]] QStringList Patterns() const;

  ChooserMode mode_;
  std::vector<TypeLine> types_;
  QString folder_;
  QStringList chosen_;
  FolderModel* model_;
  QComboBox* lookIn_;
  QToolButton* up_;
  QTreeView* view_;
  QLineEdit* name_;
  QComboBox* typeList_;
  QPushButton* choose_;
};

}  // namespace platform::qt
