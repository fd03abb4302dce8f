// The Qt backend's application object and forms: the toolkit taken over when it exists, the icon in
// every size, the tab order's first stop, calls posted to the window thread.

#include <thread>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/window/Controls.h"
#include "platform/window/Forms.h"
#include "platform/window/qt/QtWidgets.h"

namespace {

using namespace platform;
using platform::qt::Widget;

// A Toolkit built while a QCoreApplication already exists uses that instance, and it leaves the
// instance in place after the Toolkit's destruction.
TEST(Toolkit, TakesOverTheApplicationThatExistsAndLeavesItBehind) {
  QCoreApplication* existing = QCoreApplication::instance();
  ASSERT_NE(existing, nullptr);
  {
    int argc = 0;
    const Toolkit toolkit(argc, nullptr);
    EXPECT_EQ(QCoreApplication::instance(), existing);
  }
  EXPECT_EQ(QCoreApplication::instance(), existing);
}

TEST(ApplicationIcon, CarriesEverySizeGiven) {
  Application application;
  std::vector<Picture> sizes;
  // Three square pictures with sides 16, 32 and 48, each filled with side×side copies of one
  // opaque colour; for example, 256 pixels for side 16.
  for (int side : {16, 32, 48}) {
    sizes.push_back({side, side, std::vector<std::uint32_t>(static_cast<std::size_t>(side * side), 0xFF336699)});
  }
  application.SetIcon(sizes);
  const QList<QSize> shown = QApplication::windowIcon().availableSizes();
  EXPECT_EQ(shown, (QList<QSize>{{16, 16}, {32, 32}, {48, 48}}));
}

// Created in the order First, Second, Third; the tab order leaves Second out.
struct ThreeButtons : TForm {
  // The tab order lists Third before First and leaves Second out, even though Second is created
  // between them.
  ThreeButtons() : TForm("f", 0, 0, 200, 130) { SetTabOrder({&Third, &First}); }
  TButton First{this, 10, 10, 50, 20, "1"};
  TButton Second{this, 10, 40, 50, 20, "2"};
  TButton Third{this, 10, 70, 50, 20, "3"};
};

TEST(TabOrder, TheFirstControlHasTheFocusWhenTheFormIsShownAndTabWalksOnFromIt) {
  Application application;
  ThreeButtons* form = nullptr;
  application.CreateForm(form);
  form->Show();
  // The focus is checked only after the window is really active, because before that there may be
  // no focus widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Widget(*form)));
  EXPECT_EQ(QApplication::focusWidget(), &Widget(form->Third));
  QTest::keyClick(&Widget(form->Third), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), &Widget(form->First));
}

// The posting thread queues three calls for `kept` and one for `gone`. `gone` is destroyed before
// any events are processed, so only 1, 2 and 3 may run, in posting order and on the thread that
// processes the events.
TEST(PostToWindowThread, RunsInOrderOnTheWindowThreadAndIsDroppedWhenTheFormHasGone) {
  TForm kept("kept", 0, 0, 100, 100);
  auto gone = std::make_unique<TForm>("gone", 0, 0, 100, 100);
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::thread poster([&] {
    for (int step = 1; step <= 3; ++step) {
      PostToWindowThread(kept, [&, step] {
        ran.push_back(step);
        threads.push_back(std::this_thread::get_id());
      });
    }
    PostToWindowThread(*gone, [&] { ran.push_back(0); });
  });
  poster.join();
  gone.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(threads, std::vector<std::thread::id>(3, std::this_thread::get_id()));
}

}  // namespace
