// The viewer tests share one QApplication on the offscreen platform; settings go to a scratch folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // What the viewer remembers must not touch the user's own settings.
  std::string config = (std::filesystem::temp_directory_path() / "terrgr-viewer-test-XXXXXX").string();
  if (::mkdtemp(config.data()) == nullptr) return 1;
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  setenv("XDG_DATA_HOME", config.c_str(), 1);
  int status = 0;
  {
    QApplication toolkit(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  std::filesystem::remove_all(config);
  return status;
}
