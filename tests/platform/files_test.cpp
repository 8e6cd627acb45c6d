/*
 * Tests the platform file helpers. Atomic writes replace a file, keep its permission bits and
 * leave no other entry behind, even when the write fails. Whole-file reads refuse missing files
 * and files over a size limit. Also covered: splitting paths, replacing extensions, a write stamp
 * that moves with the modification time, and mapping Windows drive names onto the documents
 * folder. Each test works in its own temporary directory, so a count of one directory entry proves
 * nothing extra was left there.
 */
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/temp_dir.h"
#include "support/write_limit.h"

namespace telvane::platform {
namespace {

TEST(Files, AtomicWriteReplacesAndKeepsTheMode) {
  testing::TempDir dir;
  const std::string path = dir.File("a.ini");
  dir.Write("a.ini", "old");
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(WriteFileAtomically(path, "new").ok());
  EXPECT_EQ(*ReadWholeFile(path), "new");
  struct stat st {};
  ::stat(path.c_str(), &st);
  // Masking with 0777 drops the file-type bits, so only the 0640 permissions set before the write
  // are compared.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // Nothing but the file itself is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Files, FailedWriteKeepsThePreviousFile) {
  testing::TempDir dir;
  dir.Write("a.ini", "old");
  Status s;
  {
    // The limit object lives only inside this block, so the 100-byte write runs under a limit of
    // 10 while the read-back below runs outside it.
    testing::WriteLimit limit(10);
    s = WriteFileAtomically(dir.File("a.ini"), std::string(100, 'n'));
  }
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(*ReadWholeFile(dir.File("a.ini")), "old");
  // A count of one shows that the failed write left no partial or temporary file beside a.ini.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(Files, ReadRefusesMissingAndOversizedFiles) {
  testing::TempDir dir;
  EXPECT_FALSE(ReadWholeFile(dir.File("none")).ok());
  dir.Write("big", std::string(100, 'x'));
  // The size limit is inclusive: the 100-byte file is refused at 99 and read whole at 100.
  EXPECT_FALSE(ReadWholeFile(dir.File("big"), 99).ok());
  EXPECT_EQ(ReadWholeFile(dir.File("big"), 100)->size(), 100u);
}

TEST(Files, PathPieces) {
  struct Case {
    const char* path;
    const char* ext;
    const char* replaced;
  };
  // Only the last extension of the final path component is replaced: the dot in "/d.x" is not an
  // extension, a name without one gains it, and "a.b.ini" keeps ".b".
  for (const Case& c :
       {Case{"/d/news.txt", ".TVL", "/d/news.TVL"}, Case{"/d/news", ".TVL", "/d/news.TVL"},
        Case{"/d.x/news", ".tpl", "/d.x/news.tpl"}, Case{"a.b.ini", ".tro", "a.b.tro"}}) {
    EXPECT_EQ(ReplaceExtension(c.path, c.ext), c.replaced);
  }
  EXPECT_EQ(BaseName("/opt/telvane/master.cfg"), "master.cfg");
  // The directory keeps its trailing slash, and a bare name with no slash gives an empty string.
  EXPECT_EQ(DirectoryOf("/opt/telvane/telvane"), "/opt/telvane/");
  EXPECT_EQ(DirectoryOf("telvane"), "");
}

TEST(Files, WriteStampFollowsTheFile) {
  testing::TempDir dir;
  // A missing file gives 0, while an existing file gives a stamp above 0.
  EXPECT_EQ(FileWriteStamp(dir.File("none")), 0);
  dir.Write("a", "x");
  const auto first = FileWriteStamp(dir.File("a"));
  EXPECT_GT(first, 0);
  std::filesystem::last_write_time(
      dir.File("a"), std::filesystem::last_write_time(dir.File("a")) + std::chrono::seconds(5));
  // The stamp counts 100 ns units, so moving the time forward 5 s moves the stamp by 5 ×
  // 10,000,000.
  EXPECT_EQ(FileWriteStamp(dir.File("a")) - first, 5 * 10000000LL);
}

}  // namespace
}  // namespace telvane::platform

// Configurations made on Windows name drives; here a drive is the documents folder.
TEST(Files, DriveLettersMapToTheDocumentsFolder) {
  telvane::testing::TempDir home;
  std::filesystem::create_directories(home.File("Docs"));
  std::filesystem::create_directories(home.File(".config"));
  // The documents folder is named relative to $HOME, so it only resolves to Docs once HOME points
  // into this temporary tree.
  home.Write(".config/user-dirs.dirs",
             "# made by xdg-user-dirs\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
  // HOME is saved so it can be set back at the end; if it was unset, it is restored as an empty
  // string.
  const char* saved_home = std::getenv("HOME");
  const std::string restore = saved_home != nullptr ? saved_home : "";
  // One trailing character is cut from path() to give HOME without a final separator, and every
  // expected folder below builds on that.
  const std::string home_dir = home.path().substr(0, home.path().size() - 1);
  ::setenv("HOME", home_dir.c_str(), 1);
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("XDG_DOCUMENTS_DIR");
  const std::string docs = home_dir + "/Docs";
  struct Case {
    const char* configured;
    std::string folder;
  };
  // "c:" and "C:\" both give the documents folder itself. Backslashes become slashes and a
  // trailing one is dropped. Any drive letter maps to the same folder. Absolute Unix paths,
  // relative names and the empty string pass through unchanged.
  const Case cases[] = {{"c:", docs},
                        {"C:\\", docs},
                        {"c:\\News\\Scripts\\", docs + "/News/Scripts"},
                        {"d:/stories", docs + "/stories"},
                        {"/srv/news", "/srv/news"},
                        {"relative", "relative"},
                        {"", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(telvane::platform::LocalFolder(c.configured), c.folder) << c.configured;
  // Without a documents folder of any kind, the home folder.
  std::filesystem::remove(home.File(".config/user-dirs.dirs"));
  std::filesystem::remove(home.File("Docs"));
  // With neither the user-dirs file nor the Docs folder present, the drive falls back to HOME
  // itself.
  EXPECT_EQ(telvane::platform::LocalFolder("c:"), home_dir);
  ::setenv("HOME", restore.c_str(), 1);
}
