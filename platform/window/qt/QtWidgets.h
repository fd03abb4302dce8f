#pragma once
// For tests and benchmarks only: the Qt widgets behind the program's forms, controls and menu
// entries, so that they can be driven as a user would (QTest) and looked at directly.

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QWidget>

#include "platform/window/Controls.h"
#include "platform/window/Forms.h"
#include "platform/window/ValueControls.h"
#include "platform/window/qt/Native.h"

namespace platform::qt {

inline QWidget& Widget(const TForm& form) { return form.Native(); }
inline QWidget& Widget(const TControl& control) { return control.Native().Widget(); }
inline QLabel& Widget(const TLabel& label) { return WidgetOf<QLabel>(label); }
inline QLabel& Widget(const TImage& image) { return WidgetOf<QLabel>(image); }
inline QPushButton& Widget(const TButton& button) { return WidgetOf<QPushButton>(button); }
inline QComboBox& Widget(const TComboBox& box) { return WidgetOf<QComboBox>(box); }
inline QProgressBar& Widget(const TProgressBar& bar) { return WidgetOf<QProgressBar>(bar); }
inline QCheckBox& Widget(const TCheckBox& box) { return WidgetOf<QCheckBox>(box); }
inline QLineEdit& Widget(const TEdit& edit) { return WidgetOf<QLineEdit>(edit); }
inline QTimeEdit& Widget(const TDateTimePicker& picker) { return WidgetOf<QTimeEdit>(picker); }
inline QCalendarWidget& Widget(const TMonthCalendar& calendar) { return WidgetOf<QCalendarWidget>(calendar); }
inline QTableView& Widget(const TStringGrid& grid) { return WidgetOf<QTableView>(grid); }
inline QAction& Action(const TMenuItem& item) { return *item.Entry().Backend().Action; }

}  // namespace platform::qt
