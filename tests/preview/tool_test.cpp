// marlix-preview as a user runs it: every job read whole and checked before a picture is
// written, and the exit codes of its manual page (0 drawn, 2 wrong arguments, 4 unreadable
// job, 5 a job without a label, 6 unwritable pictures), the same as `marlix preview`.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exit = -1;
  std::string output;  // standard output and standard error together
};

ToolRun run(const std::string& arguments) {
  const std::string command = std::string(MARLIX_PREVIEW_TOOL) + " " + arguments + " 2>&1";
  ToolRun result;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
      result.output.append(chunk, n);
    const int status = ::pclose(pipe);
    result.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return result;
}

class PreviewTool : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("marlix-preview-tool-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
    std::ofstream(folder_ / "box.zpl") << "^XA^FO10,10^GB100,50,5^FS^XZ^XA^FO0,0^GB9,9,9^FS^XZ";
    std::ofstream(folder_ / "empty.zpl") << "~JA\r\n";
    ::mkfifo((folder_ / "pipe").c_str(), 0600);
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string path(const std::string& name) const { return "'" + (folder_ / name).string() + "'"; }
  fs::path folder_;
};

TEST_F(PreviewTool, ExitsWithTheManualsCodesAndWritesNothingForAJobItCannotRead) {
  const struct {
    std::string arguments;
    int exit;
    std::string says;
  } cases[] = {
      {path("box.zpl") + " " + path("out"), 0, "2\n"},
      {path("box.zpl") + " -o " + path("out") + " --width-dots 400 --dpmm=12", 0, "2\n"},
      {"- " + path("out") + " < " + path("box.zpl"), 0, "2\n"},
      {path("") + " " + path("out"), 4, "Is a directory"},
      {"/ " + path("out"), 4, "Is a directory"},
      {path("missing.zpl") + " " + path("out"), 4, "No such file or directory"},
      {path("pipe") + " " + path("out"), 4, "not a regular file"},
      {path("empty.zpl") + " " + path("out"), 5, "holds no label"},
      {path("box.zpl") + " " + path("no/such/folder/out"), 6, "cannot write the pictures"},
      {"", 2, "preview needs one FILE"},
      {"- < " + path("box.zpl"), 2, "needs --out PREFIX"},
      {path("box.zpl") + " " + path("out") + " --dpmm 7", 2, "--dpmm takes 8, 12 or 24"},
      {path("box.zpl") + " " + path("out") + " --width-mm -3", 2, "--width-mm takes"},
      {path("box.zpl") + " " + path("out") + " --width-mm 50 --width-dots 400", 2, "not both"},
      {path("box.zpl") + " " + path("out") + " --max-labels 1.5", 2, "--max-labels takes"},
      {path("box.zpl") + " " + path("out") + " --height-mm", 2, "needs"},
      {path("box.zpl") + " " + path("out") + " --colour red", 2, "unknown option --colour"},
  };
  for (const auto& c : cases) {
    fs::remove(folder_ / "out-1.png");
    const ToolRun result = run(c.arguments);
    EXPECT_EQ(result.exit, c.exit) << c.arguments << "\n" << result.output;
    EXPECT_NE(result.output.find(c.says), std::string::npos) << c.arguments << "\n"
                                                             << result.output;
    EXPECT_EQ(fs::exists(folder_ / "out-1.png"), c.exit == 0) << c.arguments;
    if (c.exit == 2) {
      // One line saying what is wrong, then the pointer to --help; not the whole usage.
      const std::size_t first = result.output.find('\n');
      EXPECT_EQ(result.output.substr(first + 1),
                "Try 'marlix-preview --help' for more information.\n")
          << result.output;
    }
  }
  for (const char* asked : {"--help", "-h", "--version"}) {
    const ToolRun result = run(std::string(asked) + " 2>/dev/null");
    EXPECT_EQ(result.exit, 0) << asked;
    EXPECT_NE(result.output.find("marlix-preview"), std::string::npos) << asked;
  }
}

}  // namespace
