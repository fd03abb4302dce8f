// Writing a file safely: the target keeps its old content until the new one is whole on disk, no
// temporary file survives a failure or a signal, and the rights of the old file stay as they were.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DataFixtures.h"
#include "tests/support/SafeWriteFixtures.h"
#include "platform/files/SafeWrite.h"
#include "platform/files/TextFile.h"

namespace platform {
namespace {

using testsupport::FileBytes;
using testsupport::IoCodeOf;
using testsupport::NamesIn;
using testsupport::NewContent;
using testsupport::OldContent;
using testsupport::PutFileBytes;
using testsupport::ScratchFolder;

// Gives the permission bits, including the set-id and sticky bits, with the file type masked off;
// a failed stat gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Runs the action in a child process and gives how that child ended: its exit code, or 128 plus
// the signal that ended it.
int InChild(const std::function<int()>& action) {
  const pid_t pid = ::fork();
  // The child leaves through _exit with the action's result, so it never falls back into the test
  // framework; only the low eight bits of that result reach the parent.
  if (pid == 0) ::_exit(action());
  int status = 0;
  // waitpid is called again for as long as it fails, for instance when a signal interrupts it,
  // until the child's status is in hand.
  while (::waitpid(pid, &status, 0) < 0) {
  }
  // A child killed by SIGTERM (15) gives 143, the number a shell would report.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Close is what puts the new content in place; a writer dropped without it leaves the old file.
void WriteSafely(const std::string& path, const std::string& text) {
  TextFileWriter writer = TextFileWriter::Replacing(path);
  writer.Write(text);
  writer.Close();
}

TEST(SafeWrite, ASignalWhileTheTemporaryFileExistsActsOnlyOnceItIsRenamedOrRemoved) {
  struct Case {
    const char* what;
    bool close;
    std::string content;
  };
  // Closing after the signal must end with the new content, and dropping the writer must end with
  // the old; in both, the child must die of the signal rather than reach the return.
  const Case cases[] = {{"closed after the signal", true, NewContent}, {"dropped after the signal", false, OldContent}};
  for (const Case& c : cases) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(signal));
      ScratchFolder folder;
      const std::string target = folder.File("mereni.txt");
      PutFileBytes(target, OldContent);
      // The run happens in a child so that the raised signal ends only that process and not the
      // test.
      const int ended = InChild([&] {
        {
          TextFileWriter writer = TextFileWriter::Replacing(target);
          writer.Write(NewContent);
          ::raise(signal);  // held back while the temporary file exists
          if (c.close) writer.Close();
        }
        return 0;  // not reached: the signal acts as the writer ends
      });
      // A result of 0 would mean the signal was lost rather than held back until the writer ended.
      EXPECT_EQ(ended, 128 + signal);
      EXPECT_EQ(FileBytes(target), c.content);
      EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"mereni.txt"});
    }
  }
}

// The file is given to nobody while root does the writing, so a file newly created by root would
// show up as a changed owner.
TEST(SafeWrite, TheReplacedFileKeepsItsModeAndOwner) {
  ScratchFolder folder;
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "giving a file to nobody needs root and the user nobody";
  const std::string target = folder.File("mereni.txt");
  // One target is reused: before each safe write, every mode rewrites the old content and sets the
  // mode and owner again.
  for (const mode_t mode : {0600, 0640, 0664}) {
    SCOPED_TRACE(mode);
    PutFileBytes(target, OldContent);
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    ASSERT_EQ(::chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    WriteSafely(target, NewContent);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(info.st_uid, nobody->pw_uid);
    EXPECT_EQ(info.st_gid, nobody->pw_gid);
    EXPECT_EQ(FileBytes(target), NewContent);
  }
}

TEST(SafeWrite, AnUnprivilegedUserGetsAccessDeniedWhereTheFileOrItsFolderIsNotTheirsToChange) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) {
    GTEST_SKIP() << "needs root to become the unprivileged user nobody (root ignores rights)";
  }
  struct Case {
    const char* what;
    mode_t folderMode;
    bool fileExists;
    mode_t fileMode;
    bool nobodyOwnsTheFile;
    int code;                 // what the write throws as nobody
    std::string contentAfter;  // empty: no file
  };
  // Nobody is refused where it cannot write the file itself, where the folder is not its own to
  // change, and even for its own 0400 file; only its own 0600 file gets the new content.
  const Case cases[] = {
      {"root's 0644 file in an open folder", 0777, true, 0644, false, IoCode::AccessDenied, OldContent},
      {"a 0666 file in root's closed folder", 0755, true, 0666, false, IoCode::AccessDenied, OldContent},
      {"a new file in root's closed folder", 0755, false, 0, false, IoCode::AccessDenied, ""},
      {"nobody's 0600 file in an open folder", 0777, true, 0600, true, 0, NewContent},
      {"nobody's 0400 file in an open folder", 0777, true, 0400, true, IoCode::AccessDenied, OldContent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    // The scratch folder is opened to others so that nobody can reach saves inside it.
    ASSERT_EQ(::chmod(scratch.Path().c_str(), 0755), 0);
    const std::string folder = scratch.File("saves");
    ASSERT_EQ(::mkdir(folder.c_str(), c.folderMode), 0);
    // mkdir's mode is narrowed by the umask, so chmod sets the wanted mode exactly.
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const std::string target = folder + "/mereni.txt";
    if (c.fileExists) {
      PutFileBytes(target, OldContent);
      ASSERT_EQ(::chmod(target.c_str(), c.fileMode), 0);
      if (c.nobodyOwnsTheFile) {
        ASSERT_EQ(::chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      }
    }
    const int code = InChild([&] {
      // The group is set before the user, because once the user is nobody the process may no
      // longer change its groups; 99 marks a child that failed to become nobody.
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) return 99;
      // The exit code carries the IoCode thrown, or 0 when the write succeeds.
      return IoCodeOf([&] { WriteSafely(target, NewContent); });
    });
    EXPECT_EQ(code, c.code);
    if (c.contentAfter.empty()) {
      EXPECT_FALSE(std::filesystem::exists(target));
    } else {
      EXPECT_EQ(FileBytes(target), c.contentAfter);
      EXPECT_EQ(ModeOf(target), c.fileMode);
    }
    // One name if a file was there before or the write succeeded, none otherwise, so no temporary
    // file may outlive a refusal.
    EXPECT_EQ(NamesIn(folder).size(), c.fileExists || code == 0 ? 1u : 0u);
  }
}

TEST(SafeWrite, InAStickyFolderOpenToAllALinkIsFollowedOnlyWhereTheSystemWouldFollowIt) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root to become the unprivileged user nobody";
  constexpr uid_t Other = 54321;  // a user with no name here
  ScratchFolder folder;
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  const std::string shared = (folder.Path() / "tmp").string();
  const std::string closed = (folder.Path() / "closed").string();  // sticky, but open to its group only
  // tmp is sticky and writable by all; closed is sticky but writable only by its group, which the
  // chown below makes nobody's group.
  for (const auto& [dir, mode] : {std::pair{shared, 01777}, std::pair{closed, 01770}}) {
    ASSERT_EQ(::mkdir(dir.c_str(), static_cast<mode_t>(mode)), 0);
    ASSERT_EQ(::chmod(dir.c_str(), static_cast<mode_t>(mode)), 0);
  }
  ASSERT_EQ(::chown(closed.c_str(), 0, nobody->pw_gid), 0);
  const std::string home = (folder.Path() / "home").string();
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(::chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  const std::string target = home + "/data.txt";
  PutFileBytes(target, OldContent);
  // lchown sets the owner of the link itself, not of its target; that owner is what tells the
  // cases apart.
  const auto linkOf = [&](const std::string& dir, const std::string& name, uid_t owner) {
    const std::string link = dir + "/" + name;
    EXPECT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    EXPECT_EQ(::lchown(link.c_str(), owner, owner), 0);
    return link;
  };
  const std::string othersFile = shared + "/others.txt";
  PutFileBytes(othersFile, OldContent);
  ASSERT_EQ(::chown(othersFile.c_str(), Other, Other), 0);
  ASSERT_EQ(::chmod(othersFile.c_str(), 0666), 0);
  const std::string ownFile = shared + "/own.txt";
  PutFileBytes(ownFile, OldContent);
  ASSERT_EQ(::chown(ownFile.c_str(), nobody->pw_uid, nobody->pw_gid), 0);

  struct Case {
    std::string What;
    std::string Path;
    TargetState State;
    std::string Where;  // the path the target names
    std::string Owner;
  };
  // Only a link owned by neither the user nor the folder's owner, in a sticky folder open to all,
  // is left unfollowed and keeps its own path; another user's file there is flagged too, with its
  // nameless owner given as a number.
  const Case cases[] = {
      {"another user's link", linkOf(shared, "planted", Other), TargetState::ForeignLink, shared + "/planted", "54321"},
      {"the folder owner's link", linkOf(shared, "roots", 0), TargetState::RegularFile, target, ""},
      {"the user's own link", linkOf(shared, "mine", nobody->pw_uid), TargetState::RegularFile, target, ""},
      {"another user's link in a folder not open to all", linkOf(closed, "group", Other), TargetState::RegularFile,
       target, ""},
      {"another user's 0666 file", othersFile, TargetState::ForeignStickyFile, othersFile, "54321"},
      {"the user's own file", ownFile, TargetState::RegularFile, ownFile, ""},
      {"a new file", shared + "/new.txt", TargetState::Absent, shared + "/new.txt", ""},
  };
  // The target and its folder are nobody's, so that where a link is followed the file is one to write.
  ASSERT_EQ(::chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const int seen = InChild([&] {
      // Each inspection runs as nobody; 97 and 96 mark a wrong path or a wrong owner, and
      // otherwise the state's number comes back.
      if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) return 99;
      const WriteTarget found = InspectWriteTarget(c.Path);
      if (found.Path != c.Where) return 97;
      if (found.Owner != c.Owner) return 96;
      return static_cast<int>(found.State);
    });
    EXPECT_EQ(seen, static_cast<int>(c.State));
  }
  // Inspection never writes, so the linked target still holds its old content.
  EXPECT_EQ(FileBytes(target), OldContent);
}

// Root passes the kernel's permission checks, so the refusal of the 0444 file has to come from the
// code under test.
TEST(SafeWrite, ATargetThatIsNoRegularFileOrIsWriteProtectedIsRefusedEvenForRoot) {
  ScratchFolder folder;
  const std::string fifo = folder.File("roura");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  const std::string protectedFile = folder.File("chraneny.txt");
  PutFileBytes(protectedFile, OldContent);
  ASSERT_EQ(::chmod(protectedFile.c_str(), 0444), 0);
  struct Case {
    std::string path;
    TargetState state;
    int code;
  };
  const Case cases[] = {
      {fifo, TargetState::NotAFile, IoCode::AccessDenied},
      {protectedFile, TargetState::WriteProtectedFile, IoCode::AccessDenied},
      {folder.Path().string(), TargetState::Folder, IoError::FromErrno(EISDIR).Code()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(InspectWriteTarget(c.path).State, c.state);
    EXPECT_EQ(IoCodeOf([&] { WriteSafely(c.path, NewContent); }), c.code);
  }
  EXPECT_EQ(FileBytes(protectedFile), OldContent);
  // Both names are still there and no temporary file is left beside them.
  EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"chraneny.txt", "roura"}));
}

TEST(TextFile, AFifoIsNeverWaitedForAndIsNoFileToWriteOrAPortFileToRead) {
  ScratchFolder folder;
  const std::string fifo = folder.File("nastav.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  // Each of these would wait for good for the other end if it opened the FIFO the blocking way.
  EXPECT_EQ(IoCodeOf([&] { WriteWholeText(fifo, "COM 2"); }), IoCode::AccessDenied);
  // Constructing a writer on the FIFO throws at once instead of waiting for a reader.
  EXPECT_EQ(IoCodeOf([&] { TextFileWriter writer(fifo); }), IoCode::AccessDenied);
  EXPECT_FALSE(RegularFileExists(fifo));
  // A reader is constructed on the FIFO without waiting, and it reports that this is no regular
  // file.
  TextFileReader reader(fifo);
  EXPECT_FALSE(reader.IsRegularFile());
}

}  // namespace
}  // namespace platform
