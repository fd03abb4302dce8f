#include "ui/Unit4.h"

#include <optional>

#include "data/ExportFile.h"
#include "data/SampleTable.h"
#include "data/SaveRules.h"
#include "platform/files/TextFile.h"
#include "ui/Unit2.h"
#include "ui/ViewerLaunch.h"

namespace ui {

TForm4* Form4 = nullptr;

namespace {

using platform::FontFace;
using platform::FontStyle;

constexpr std::string_view GridHeader[SaveGridColumns] = {"Datum", "Cas", "Snimac1", "Snimac2", "Snimac3",
                                                          "Snimac4"};

void BeepAndShow(std::string_view text) {
  platform::Beep();
  platform::ShowMessage(text);
}

}  // namespace

TForm4::TForm4()
    : platform::TForm("ULOŽENÍ", 192, 117, 544, 375),
      Label1(this, 192, 8, "ULOŽENÁ   DATA"),
      StringGrid1(this, 56, 32, 449, 305),
      OpenInChartItem(StringGrid1, OpenInChartText) {
  Label1.SetFont(platform::Font{FontFace::Arial, 15, FontStyle::Bold});
  Label1.SetTextColour(platform::colors::clBlue);
  StringGrid1.SetFont(platform::Font{FontFace::Arial, 13, FontStyle::Regular});
  StringGrid1.SetTextColour(platform::colors::clWindowText);
  StringGrid1.SetColCount(SaveGridColumns);
  StringGrid1.SetDefaultColWidth(70);

  OnActivate = [this] { FormActivate(); };

  OpenInChartItem.SetEnabled(false);
  OpenInChartItem.OnClick = [this] { OpenInChart(); };
}

void TForm4::OpenInChart() {
  if (!OpenInViewer(shownFile_)) BeepAndShow(ViewerNotStarted);
}

void TForm4::FormActivate() {
  // Decoded before the dialog: a record that cannot be saved touches no file.
  const data::SavePlan plan = data::PlanSave(Readout);
  // The read-out window stays open when its read-out failed: it still shows why.
  if (plan.Refusal == data::SaveRefusal::ReadoutIncomplete) {
    BeepAndShow(data::RefusalText(plan.Refusal));
    return;
  }
  Form2->Close();
  if (plan.Refusal != data::SaveRefusal::None) {
    BeepAndShow(data::RefusalText(plan.Refusal));
    return;
  }
  const data::SampleTable& table = plan.Table;

  if (!ChooseFile()) return;
  WriteFile(table);
  ShowFile();
}

bool TForm4::ChooseFile() {
  while (true) {
    if (!OpenDialog1.Execute()) {
      // Only the user's own cancel is refused; a stop request ended the dialog.
      if (platform::Application::RunEnding()) return false;
      BeepAndShow(FileMustBeCreated);
      continue;
    }
    if (!platform::FileExists(OpenDialog1.FileName)) return true;
    platform::Beep();
    // Only a Yes overwrites; No and the close box ask for another file.
    if (platform::MessageDlg(FileExistsOverwrite, platform::MsgDlgType::mtWarning, platform::mbYes | platform::mbNo,
                             0) == platform::mrYes) {
      return true;
    }
  }
}

void TForm4::WriteFile(const data::SampleTable& table) {
  // Written beside the chosen file, which it replaces only when whole: a failure (a full disk, a
  // write-protected file, a FIFO) shows its I/O error and leaves the old file as it was.
  data::WriteExportFile(table, OpenDialog1.FileName, platform::ExistingFile::Replace);
}

void TForm4::ShowFile() {
  const platform::TStringGrid::Update batch(StringGrid1);
  for (int col = 0; col < SaveGridColumns; ++col) StringGrid1.SetCells(col, 0, GridHeader[col]);
  // Dropping every data row first clears what a longer earlier save left; the cells stay read-only.
  StringGrid1.SetRowCount(1);
  StringGrid1.SetRowCount(SaveGridRowsBesideData);

  data::ExportReader reader;
  reader.Open(OpenDialog1.FileName);
  for (int row = 1;; ++row) {
    const std::optional<data::ExportFields> line = reader.NextFields();
    if (!line) break;
    for (int col = 0; col < SaveGridColumns; ++col) StringGrid1.SetCells(col, row, line->Field[col]);
    StringGrid1.SetRowCount(StringGrid1.RowCount() + 1);
  }
  reader.Close();
  shownFile_ = OpenDialog1.FileName;
  OpenInChartItem.SetEnabled(true);
}

}  // namespace ui
