#pragma once
// The application object and the base form.
//
// When a form's OnActivate runs. The program remembers the form whose activation ran last.
// - Show() (also on a visible form, which it brings to front) runs the form's OnActivate itself when
//   the form is not the remembered one. The window system's own
//   activation that follows a Show() only confirms it: it makes the form the remembered one and runs
//   nothing.
// - An activation by the window system runs OnActivate only when the form differs from the remembered
//   one and the program was not left for another application since the last activation. Coming back
//   from another application makes the form the remembered one without running OnActivate.
// - Message boxes and the file dialog are not forms: opening and closing them changes nothing.
// - Closing the remembered form brings the main form to front (which then runs its OnActivate).
// - Closing the main form ends the message loop.
// Every OnActivate / OnClose runs through RunHandler, so failures end in the default handler.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QMetaObject>
#include <QWidget>

namespace platform {

class TForm : public QWidget {
public:
  // Outer size and screen position in pixels, as the window was designed; created hidden.
  TForm(std::string_view caption, int left, int top, int width, int height);
  ~TForm() override;

  // Makes the form visible and brings it to front; runs OnActivate as described above.
  void Show();
  // Hides the form (the main form: ends the message loop).
  void Close();
  // Paints the form and its controls now, without returning to the message loop (a form shown a
  // moment ago is first given the time to appear on the screen).
  void Repaint();

  [[nodiscard]] std::string Caption() const;

  std::function<void()> OnActivate;
  std::function<void()> OnClose;

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void OnWindowSystemActivation();
};

// The application object: title, forms, message loop. One exists at a time; it owns the forms it
// creates and deletes them when it ends.
class Application {
public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The text of the taskbar button and the caption of the plain and the failure box.
  void SetTitle(std::string_view title);
  [[nodiscard]] static std::string Title();

  // Creates a form of type F hidden and stores it in instance; the first becomes the main form.
  template <class F>
  void CreateForm(F*& instance) {
    auto form = std::make_unique<F>();
    instance = form.get();
    Adopt(std::move(form));
  }

  // Shows the main form and runs the message loop until the main form is closed.
  int Run();

  [[nodiscard]] static TForm* MainForm();
  // The form whose OnActivate ran last (nullptr before the first).
  [[nodiscard]] static TForm* RememberedForm();

private:
  void Adopt(std::unique_ptr<TForm> form);
  std::vector<std::unique_ptr<TForm>> forms_;
  QMetaObject::Connection stateWatch_;
};

}  // namespace platform
