#pragma once
// The Qt side of the window layer: the widgets behind the program's forms, controls and menu entries.
// Seen by the Qt backend and, through QtWidgets.h, by the tests and benchmarks that drive the real
// widgets; never by the windows themselves.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QVector>
#include <QTableView>
#include <QTimeEdit>
#include <QWidget>

#include <QMenuBar>
#include <QPainter>

#include "platform/window/Canvas.h"
#include "platform/window/Controls.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/GridCells.h"
#include "platform/window/Menus.h"
#include "platform/window/PaintBox.h"
#include "platform/window/ProgressRule.h"

namespace platform {

// A UTF-8 text as Qt holds it; bytes that are no UTF-8 as U+FFFD, the same as on Windows.
[[nodiscard]] QString FromUtf8(std::string_view text);
[[nodiscard]] QColor ToQColor(Colour colour);
// The font in Liberation Sans (FamilyOf, WeightOf), at its pixel height.
[[nodiscard]] QFont PixelFont(const Font& font);
// A picture as a pixmap of its own size.
[[nodiscard]] QPixmap ToPixmap(const Picture& picture);

// The window of a form. It reports the window system's activations and close boxes to the forms'
// rules (NativeWindows.h).
class NativeForm : public QWidget {
public:
  NativeForm(TForm& owner, std::string_view caption, int left, int top, int width, int height);
  [[nodiscard]] TForm& Owner() const { return owner_; }

  // The form's menu bar, across the top of the window (none: the client area is the whole window).
  QPointer<QMenuBar> MenuBar;
  // Shown maximised by the next Show().
  bool ShowMaximized = false;
  std::function<void(const std::vector<std::string>&)> OnDrop;
  // The height the menu bar takes from the top of the window.
  [[nodiscard]] int MenuBarHeight() const;
  void PlaceMenuBar();

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TForm& owner_;
};

// The canvas over a painter that is active for as long as the canvas is used.
class PainterCanvas final : public Canvas {
public:
  explicit PainterCanvas(QPainter& painter);
  void SetPen(Colour colour, double width, LineStyle style) override;
  void SetSmooth(bool smooth) override;
  void SetFont(const Font& font) override;
  void SetClip(const RectF& area) override;
  void ResetClip() override;
  void Line(PointF from, PointF to) override;
  void Polyline(std::span<const PointF> points) override;
  void Segments(std::span<const PointF> ends) override;
  void FillRect(const RectF& area, Colour colour, double opacity) override;
  void FrameRect(const RectF& area) override;
  void Dot(PointF centre, double radius, Colour fill) override;
  void Text(PointF topLeft, std::string_view utf8, Colour colour) override;
  TextSize MeasureText(std::string_view utf8) override;

private:
  QPainter& painter_;
  QVector<QPointF> points_;  // reused between calls
};

// The widget of a paint box: the program's own painting, double-buffered by Qt's backing store.
class PaintBoxWidget : public QWidget {
public:
  explicit PaintBoxWidget(QWidget* parent);
  TPaintBox* Owner = nullptr;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

// Qt's own file dialogs (FileDialogs.cpp).
[[nodiscard]] std::vector<std::string> RunOpenFilesDialog(const OpenFilesRequest& request);
[[nodiscard]] std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request);

// Key names as Qt's keys and back.
[[nodiscard]] Key KeyOf(int qtKey);
[[nodiscard]] int QtKeyOf(Key key);

// A menu entry is an action of its menu's holder.
class MenuEntry::Native {
public:
  Native(QAction* action, Menu::Native& menu) : Action(action), InMenu(menu) {}
  QPointer<QAction> Action;
  Menu::Native& InMenu;
};

// A drop-down (its QMenu holds the actions) or a control's context menu (the control's widget holds
// them), and the backend's side of what it holds.
class Menu::Native {
public:
  Native(QWidget* holder, bool context) : Holder(holder), Context(context) {}
  QPointer<QWidget> Holder;
  bool Context;
  std::vector<std::unique_ptr<MenuEntry::Native>> Entries;
  std::vector<std::unique_ptr<Menu::Native>> Submenus;
};

// The widget of a control, a child of its form's window. Owned here unless the form's window has
// taken it with it already.
class NativeControl {
public:
  explicit NativeControl(QWidget* widget) : widget_(widget) {}
  ~NativeControl() { delete widget_.data(); }
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  [[nodiscard]] QWidget& Widget() const { return *widget_; }
  // Made by the first ContextMenu().
  std::unique_ptr<Menu::Native> ContextMenu;

private:
  QPointer<QWidget> widget_;
};

// The window a control is placed on (none for a control without a form).
[[nodiscard]] QWidget* WindowOf(TForm* form);

// The widget of a control as the class the backend made it with.
template <class W>
[[nodiscard]] W& WidgetOf(const TControl& control) {
  return static_cast<W&>(control.Native().Widget());
}

// A label that sizes itself to its text, also when its font changes.
class LabelWidget : public QLabel {
public:
  explicit LabelWidget(QWidget* parent);

protected:
  void changeEvent(QEvent* event) override;
};

// The port box: Return is no choice, and the tooltip is asked for each time it is about to show.
class ComboBoxWidget : public QComboBox {
public:
  explicit ComboBoxWidget(QWidget* parent);
  std::function<QString()> Hint;

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

class ProgressBarWidget : public QProgressBar {
public:
  using QProgressBar::QProgressBar;
  ProgressRule Rule;
  // Shows the range and position as the rule keeps them.
  void ShowRule() {
    setRange(Rule.Min, Rule.Max);
    setValue(Rule.Position);
  }
};

// One Tab stop: Tab and Shift+Tab leave the picker instead of walking its hour, minute and second
// fields; the arrow keys still move between them.
class TimePickerWidget : public QTimeEdit {
public:
  using QTimeEdit::QTimeEdit;

protected:
  bool focusNextPrevChild(bool next) override;
};

// A string grid's cells (GridCells.h) as Qt's table model; row 0 is shown as the column headers.
class GridModel : public QAbstractTableModel {
public:
  [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
  [[nodiscard]] int columnCount(const QModelIndex& parent) const override;
  [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
  [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

  [[nodiscard]] const GridCells& Cells() const { return cells_; }
  void SetColumns(int columns);
  void SetRows(int rows);
  void SetCell(int col, int row, std::string_view text);
  void SetCellColour(int col, int row, Colour colour);
  void SetRightAligned(int col, bool right);
  // Between the two, changes are not announced one by one; the end tells the view everything anew.
  void BeginUpdate();
  void EndUpdate();

private:
  GridCells cells_;
};

class GridWidget : public QTableView {
public:
  explicit GridWidget(QWidget* parent);
  [[nodiscard]] GridModel& Model() { return model_; }

protected:
  void changeEvent(QEvent* event) override;

private:
  GridModel model_;
};

}  // namespace platform
