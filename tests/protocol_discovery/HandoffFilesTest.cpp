// The hand-off files must be byte-exact (the console reads them at fixed positions)
// and are replaced as a pair or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "protocol/discovery/HandoffFiles.h"

namespace halvex {
namespace {

namespace fs = std::filesystem;

class WriteFileSetTest : public ::testing::Test {
 protected:
  // A fresh folder of this test's own (the tests also run under Wine, without mkdtemp).
  void SetUp() override {
    std::random_device random;
    for (int attempt = 0; attempt < 100 && dir.empty(); ++attempt) {
      const fs::path candidate =
          fs::temp_directory_path() / ("handoff-" + std::to_string(random()));
      if (fs::create_directory(candidate)) dir = candidate;
    }
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the folder, temporary files included.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
      names.insert(entry.path().filename().string());
    return names;
  }
  std::vector<LinesFile> Pair(const std::vector<std::string>& macs,
                              const std::vector<std::string>& ips) const {
    return {{dir / "MAC.txt", macs}, {dir / "IP.txt", ips}};
  }

  fs::path dir;
  std::string error;
};

TEST_F(WriteFileSetTest, EveryLineEndsWithCrLf) {
  ASSERT_TRUE(WriteFileSet(
      Pair({"00:11:22:33:44:55", "00:11:22:33:44:66"}, {"192.168.001.010", "010.000.000.001"}),
      error))
      << error;
  EXPECT_EQ(Contents(dir / "MAC.txt"), "00:11:22:33:44:55\r\n00:11:22:33:44:66\r\n");
  EXPECT_EQ(fs::file_size(dir / "MAC.txt"), 38u);
  EXPECT_EQ(Contents(dir / "IP.txt"), "192.168.001.010\r\n010.000.000.001\r\n");
  EXPECT_EQ(Names(), (std::set<std::string>{"MAC.txt", "IP.txt"}));
}

TEST_F(WriteFileSetTest, ReplacesTheWholeFilesAndNoLinesGiveEmptyFiles) {
  ASSERT_TRUE(WriteFileSet(Pair({"00:11:22:33:44:55", "00:11:22:33:44:66"}, {"1", "2"}), error));
  ASSERT_TRUE(WriteFileSet(Pair({"AA:BB:CC:DD:EE:FF"}, {"3"}), error));
  EXPECT_EQ(Contents(dir / "MAC.txt"), "AA:BB:CC:DD:EE:FF\r\n");
  EXPECT_EQ(Contents(dir / "IP.txt"), "3\r\n");
  ASSERT_TRUE(WriteFileSet(Pair({}, {}), error));
  EXPECT_EQ(fs::file_size(dir / "MAC.txt"), 0u);
  EXPECT_EQ(fs::file_size(dir / "IP.txt"), 0u);
  EXPECT_EQ(Names(), (std::set<std::string>{"MAC.txt", "IP.txt"}));
}

TEST_F(WriteFileSetTest, PathWithSpacesAndRepeatedSeparators) {
  fs::create_directory(dir / "with space");
  const fs::path path = (dir / "with space").string() + "//IP.txt";
  ASSERT_TRUE(WriteFileSet({{path, {"192.168.001.010"}}}, error)) << error;
  EXPECT_EQ(Contents(dir / "with space" / "IP.txt"), "192.168.001.010\r\n");
}

// A file that cannot be written or put in place leaves none of the set's new
// content: no new file beside an old one, no temporary file. (A folder stands in
// a file's place; the tests may run as root, which permissions would not stop.)
struct FailureCase {
  const char* name;
  const char* blocked;  // made a folder; nullptr: the whole folder is missing
  const char* named;    // the file the error names
  const char* reason;
  std::set<std::string> left;  // names in the folder afterwards
};

TEST_F(WriteFileSetTest, FailureLeavesNoNewFileOfTheSet) {
  const std::vector<FailureCase> cases = {
      {"second file blocked", "IP.txt", "IP.txt", "", {"IP.txt"}},
      {"first file blocked", "MAC.txt", "MAC.txt", "", {"MAC.txt", "IP.txt"}},
      {"folder missing", nullptr, "MAC.txt", "No such file or directory", {"MAC.txt", "IP.txt"}},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directory(dir);
    // An earlier run's pair; a file that the failed write did not reach keeps its old content.
    for (const char* name : {"MAC.txt", "IP.txt"})
      std::ofstream(dir / name, std::ios::binary) << "old\r\n";
    if (c.blocked != nullptr) {
      fs::remove(dir / c.blocked);
      fs::create_directory(dir / c.blocked);
    }
    const fs::path folder = c.blocked != nullptr ? dir : dir / "missing";

    EXPECT_FALSE(WriteFileSet(
        {{folder / "MAC.txt", {"00:11:22:33:44:55"}}, {folder / "IP.txt", {"192.168.001.010"}}},
        error));
    EXPECT_NE(error.find((folder / c.named).string()), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(Names(), c.left);
    for (const char* name : {"MAC.txt", "IP.txt"}) {
      if (fs::is_regular_file(dir / name)) {
        EXPECT_EQ(Contents(dir / name), "old\r\n") << name;
      }
    }
  }
}

TEST(HandOffIpLine, FourNumbersBecomeTheFixedColumns) {
  const std::pair<const char*, const char*> cases[] = {
      {"192.168.001.010", "192.168.001.010"},  // as a reply gives it
      {"192.168.1.20", "192.168.001.020"},     // as the operator saved it
      {"10..0.0.255.", "010.000.000.255"},
      {"010.000.000.020", "010.000.000.020"},
      {"", ""},  // a reply without an address
      {"192.168.001.010010.000.000.001", "192.168.001.010010.000.000.001"},
      {"1.2.3.256", "1.2.3.256"},
  };
  for (const auto& [stored, line] : cases) EXPECT_EQ(HandOffIpLine(stored), line) << stored;
}

}  // namespace
}  // namespace halvex
