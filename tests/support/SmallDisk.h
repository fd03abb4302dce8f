#pragma once
// A full disk for tests: a small tmpfs mounted on a folder of the test's own. Mounting is done only
// in a private mount namespace, so the test runs itself once more inside one (unshare --mount);
// the mount then vanishes with that process and never touches the machine's own mounts.

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testsupport {

inline constexpr const char* PrivateMountsVariable = "TERRGR_PRIVATE_MOUNTS";
// What the inner run says when it skips because the kernel refused the tmpfs; the only skip the
// outer run passes on.
inline constexpr const char* TmpfsRefused = "a tmpfs cannot be mounted here";

// How the test goes on: as the inner run (mount and test), or done in the outer run.
struct PrivateMountRun {
  bool Inner = false;
  bool Skipped = false;  // mount namespaces or mounts are not allowed here
  int Status = 0;        // the inner run's exit status
  std::string Output;    // and what it printed
};

inline int RunShell(const std::string& command, std::string& output) {
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> chunk{};
  for (std::size_t n; (n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) output.append(chunk.data(), n);
  return ::pclose(pipe);
}

// In the outer run: runs the current test again in a private mount namespace and gives its outcome.
inline PrivateMountRun RunInPrivateMountNamespace() {
  PrivateMountRun run;
  if (std::getenv(PrivateMountsVariable) != nullptr) {
    run.Inner = true;
    return run;
  }
  std::string probe;
  const int probeStatus = RunShell("unshare --mount --propagation private true", probe);
  if (probeStatus != 0) {
    // A machine that refuses namespaces skips visibly; a missing unshare is a failure, never a skip.
    run.Skipped = !(WIFEXITED(probeStatus) && WEXITSTATUS(probeStatus) == 127);
    run.Status = WIFEXITED(probeStatus) ? WEXITSTATUS(probeStatus) : -1;
    run.Output = run.Skipped ? "no private mount namespace can be made here: " + probe
                             : "unshare (package util-linux) is not installed: " + probe;
    return run;
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string command = std::string("unshare --mount --propagation private env ") + PrivateMountsVariable +
                              "=1 '" + self + "' --gtest_filter='" + test->test_suite_name() + "." + test->name() + "'";
  const int status = RunShell(command, run.Output);
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const bool innerSkipped = run.Status == 0 && run.Output.find("[  SKIPPED ]") != std::string::npos;
  run.Skipped = innerSkipped && run.Output.find(TmpfsRefused) != std::string::npos;
  // Any other skip inside (a missing tool, say) would pass unseen: it fails the test.
  if (innerSkipped && !run.Skipped) run.Status = 1;
  return run;
}

// A tmpfs of the given size on folder (made if missing), unmounted at the end. Only in the inner run.
class SmallDisk {
 public:
  SmallDisk(const std::string& folder, std::size_t bytes) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  [[nodiscard]] bool Mounted() const { return mounted_; }
  // Why the test cannot go on when it is not mounted (TmpfsRefused and the system's reason).
  [[nodiscard]] static std::string Refusal() { return std::string(TmpfsRefused) + ": " + std::strerror(errno); }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace testsupport

// Runs the rest of the test in a private mount namespace; skips visibly where none can be made.
#define TERRGR_IN_PRIVATE_MOUNT_NAMESPACE()                                                   \
  do {                                                                                         \
    const testsupport::PrivateMountRun privateRun = testsupport::RunInPrivateMountNamespace(); \
    if (privateRun.Skipped) GTEST_SKIP() << privateRun.Output;                                 \
    if (!privateRun.Inner) {                                                                   \
      EXPECT_EQ(privateRun.Status, 0) << privateRun.Output;                                    \
      return;                                                                                  \
    }                                                                                          \
  } while (false)
