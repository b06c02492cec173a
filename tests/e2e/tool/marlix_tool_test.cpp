// The marlix tool end to end: its commands, their output and their exit codes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "pseudo_terminal.h"
#include "support/bmp_fixture.h"
#include "support/job_fixture.h"
#include "virtual_printer_process.h"

extern char** environ;

namespace marlix {
namespace {

namespace fs = std::filesystem;
using testing::PseudoTerminal;
using testing::read_file;
using testing::VirtualPrinterProcess;

struct Outcome {
  int exit_code = -1;
  std::string out, err;
};

// The tool started with `arguments` and `environment` added to the test's own, `input` on its
// standard input, through the program and arguments of `wrapper` where given; `finish` waits
// for it and collects what it wrote.
class ToolRun {
 public:
  ToolRun(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::string& input = "", const std::vector<std::string>& wrapper = {}) {
    std::vector<std::string> argv_text(wrapper);
    argv_text.emplace_back(MARLIX_TOOL);
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<std::string> env_text(environment);
    for (char** e = environ; *e != nullptr; ++e) env_text.emplace_back(*e);
    std::vector<char*> argv, env;
    for (std::string& a : argv_text) argv.push_back(a.data());
    for (std::string& e : env_text) env.push_back(e.data());
    argv.push_back(nullptr);
    env.push_back(nullptr);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
      throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    if (::posix_spawn(&pid_, argv_text.front().c_str(), &actions, nullptr, argv.data(),
                      env.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    // The inputs the tests give fit in the pipe: written whole before the tool reads.
    if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0) pid_ = -1;
    ::close(in[1]);
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ToolRun(const ToolRun&) = delete;
  ToolRun& operator=(const ToolRun&) = delete;
  ~ToolRun() { finish(); }

  Outcome finish() {
    if (pid_ < 0) return outcome_;
    pollfd open[] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
    std::string* into[] = {&outcome_.out, &outcome_.err};
    while (open[0].fd >= 0 || open[1].fd >= 0) {
      ::poll(open, 2, -1);
      for (int i = 0; i < 2; ++i) {
        if (open[i].fd < 0 || open[i].revents == 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(open[i].fd, chunk, sizeof chunk);
        if (n > 0) {
          into[i]->append(chunk, static_cast<std::size_t>(n));
        } else {
          ::close(open[i].fd);
          open[i].fd = -1;
        }
      }
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    outcome_.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome_;
  }

 private:
  int pid_ = -1;
  int out_ = -1, err_ = -1;
  Outcome outcome_;
};

Outcome run(const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment = {}, const std::string& input = "") {
  return ToolRun(arguments, environment, input).finish();
}

class MarlixToolTest : public testing::JobTest {
 protected:
  fs::path write_job(const std::string& bytes) {
    const fs::path path = scratch() / "label.zpl";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Discovery sees only what the test lists: no USB tree, no DNS-SD.
  std::vector<std::string> quiet_discovery(const std::string& printers = "") {
    fs::create_directories(scratch() / "sys");
    return {"MARLIX_SYSFS_ROOT=" + (scratch() / "sys").string(), "MARLIX_DNS_SD=off",
            "MARLIX_PRINTERS=" + printers, "XDG_CONFIG_HOME=" + scratch().string()};
  }
};

TEST_F(MarlixToolTest, SendWritesTheFileToAFileAndToANetworkPrinterWithProgress) {
  const std::string small = "^XA^FO20,20^FDsent by the tool^FS^XZ\r\n";
  const fs::path copy = scratch() / "copy.zpl";
  Outcome sent = run({"send", write_job(small).string(), "--to", "file:" + copy.string()});
  EXPECT_EQ(sent.exit_code, 0) << sent.err;
  EXPECT_EQ(read_file(copy), small);
  EXPECT_EQ(sent.err, "") << "a small job shows no progress";

  std::string large;
  while (large.size() < 300000) large += "^XA^FO20,20^GB100,100,3^FS^XZ\r\n";
  VirtualPrinterProcess printer(scratch() / "jobs");
  sent = run({"send", write_job(large).string(), "--to", "tcp://" + printer.address()});
  EXPECT_EQ(sent.exit_code, 0) << sent.err;
  EXPECT_EQ(sent.err, "") << "no progress when standard error is no terminal";
  sent = run({"send", write_job(large).string(), "--to", printer.address(), "--progress"});
  EXPECT_EQ(sent.exit_code, 0) << sent.err;
  EXPECT_NE(sent.err.find("(100%)\n"), std::string::npos) << sent.err;
  EXPECT_EQ(printer.stop(), 0);
  EXPECT_TRUE(read_file(scratch() / "jobs" / "job-0001.zpl") == large);
  EXPECT_TRUE(read_file(scratch() / "jobs" / "job-0002.zpl") == large);

  VirtualPrinterProcess quiet(scratch() / "quiet");
  sent = run({"send", write_job(large).string(), "--to", "tcp://" + quiet.address(), "--quiet",
              "--progress"});
  EXPECT_EQ(sent.exit_code, 0);
  EXPECT_EQ(sent.err, "");
}

TEST_F(MarlixToolTest, SendOverASerialLineUsesTheUrisSettings) {
  // The settings are checked before the line is opened.
  const Outcome refused =
      run({"send", write_job("x").string(), "--to", "serial:/dev/null?parity=mark"});
  EXPECT_EQ(refused.exit_code, 2);
  PseudoTerminal line;
  const std::string job = "^XA^FDserial^FS^XZ\r\n";
  ToolRun tool({"send", write_job(job).string(), "--to",
                "serial:" + line.path() + "?baud=19200&parity=even&data=7&stop=2"},
               {});
  EXPECT_EQ(line.receive(job.size()), job);
  const Outcome sent = tool.finish();
  EXPECT_EQ(sent.exit_code, 0) << sent.err;
  const termios settings = line.settings();
  EXPECT_EQ(cfgetospeed(&settings), B19200);
  EXPECT_NE(settings.c_cflag & CSTOPB, 0u) << "two stop bits";
  // A pseudo-terminal keeps eight data bits without parity whatever it is told.
}

TEST_F(MarlixToolTest, StatusTellsTheConditionsAsTextAndJsonWithItsExitCode) {
  {
    VirtualPrinterProcess printer(scratch() / "jobs");
    const Outcome ready = run({"status", "--to", "tcp://" + printer.address()});
    EXPECT_EQ(ready.exit_code, 0) << ready.err;
    EXPECT_NE(ready.out.find("ready: yes\nreasons: \n"), std::string::npos) << ready.out;
    EXPECT_NE(ready.out.find("label_length: 1245\n"), std::string::npos) << ready.out;
  }
  VirtualPrinterProcess printer(scratch() / "jobs", "127.0.0.1:0", {"--paper-out", "--pause"});
  const Outcome text = run({"status", "--to", "tcp://" + printer.address()});
  EXPECT_EQ(text.exit_code, 3) << "the printer answered and cannot print";
  EXPECT_NE(text.out.find("ready: no\nreasons: paper_out, paused\n"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("paper_out: yes\n"), std::string::npos);
  EXPECT_NE(text.out.find("ribbon_out: no\n"), std::string::npos);
  EXPECT_EQ(text.out.find("password"), std::string::npos) << "the password is never printed";

  const Outcome json = run({"status", "--json", "--to", "tcp://" + printer.address()});
  EXPECT_EQ(json.exit_code, 3);
  for (const char* member :
       {"{\"printer\": \"tcp://", "\"ready\": false", "\"reasons\": [\"paper_out\", \"paused\"]",
        "\"paper_out\": true", "\"paused\": true", "\"head_up\": false", "\"labels_remaining\": 0",
        "\"static_memory_installed\": false}\n"})
    EXPECT_NE(json.out.find(member), std::string::npos) << member << " in " << json.out;
  EXPECT_EQ(json.out.find("password"), std::string::npos) << json.out;
  // Every name the text gives is the JSON key of the same condition.
  std::istringstream lines(text.out);
  for (std::string entry; std::getline(lines, entry);)
    EXPECT_NE(json.out.find("\"" + entry.substr(0, entry.find(':')) + "\": "), std::string::npos)
        << entry;
}

TEST_F(MarlixToolTest, FailuresHaveTheirExitCodesAndSayWhat) {
  const fs::path job = write_job("^XA^XZ");
  const fs::path drawn = scratch() / "box.zpl";
  std::ofstream(drawn) << "^XA^FO0,0^GB10,10,10^FS^XZ";
  struct Case {
    std::vector<std::string> arguments;
    int exit_code;
    std::string message;  // part of what it writes on standard error
  };
  const Case cases[] = {
      {{"status", "--to", "file:" + (scratch() / "f").string()},
       1,
       "no status from file:" + (scratch() / "f").string() +
           ": (result 4102: the port gives no replies (a file, the spooler, or no open port))\n"},
      {{"status", "--to", "tcp://127.0.0.1:1", "--timeout", "100"},
       1,
       "marlix: cannot open tcp://127.0.0.1:1: connection refused (result 1: the system refused "
       "to open the port: "},
      {{"send", job.string(), "--to", "file:" + (scratch() / "no" / "x").string()},
       1,
       "cannot open file:" + (scratch() / "no" / "x").string() + ": no such file or directory"},
      {{"send", job.string(), "--to", "tcp://printer.invalid"},
       1,
       "cannot open tcp://printer.invalid: "},
      {{"send", (scratch() / "none.zpl").string(), "--to", "file:x"},
       4,
       "cannot read " + (scratch() / "none.zpl").string() + ": No such file or directory\n"},
      {{"send", scratch().string(), "--to", "file:" + (scratch() / "y").string()},
       4,
       "cannot read " + scratch().string() + ": Is a directory\n"},
      {{"send", job.string()}, 2, "send needs a printer: -d PRINTER, or MARLIX_PRINTER"},
      {{"send", job.string(), "--to", "lpt:/dev/lp0"}, 2, "not a printer"},
      {{"send", job.string(), "--to", "serial:/dev/null?baud=12345"}, 2, "baud=12345"},
      {{"send", job.string(), "--to", "usb:zero"}, 2, "number from 1"},
      {{"status", "--to", "file:x", "--timeout", "soon"}, 2, "milliseconds"},
      {{"send", job.string(), "--to", "file:x", "--timeout", "0"}, 2, "milliseconds from 1"},
      {{"send", scratch().string(), "--to", "file:x"}, 4, "Is a directory"},
      {{"preview", scratch().string()}, 4, "Is a directory"},
      {{"print"}, 2, "unknown command print"},
      {{}, 2, "no command"},
      {{"status", "--colour"}, 2, "unknown option --colour"},
      {{"preview"}, 2, "preview needs one FILE"},
      {{"preview", (scratch() / "none.zpl").string()}, 4, "No such file or directory"},
      {{"preview", job.string(), "--dpmm", "10"}, 2, "--dpmm takes 8, 12 or 24"},
      {{"preview", drawn.string(), "--out", (scratch() / "no" / "such" / "x").string()},
       6,
       "cannot write the pictures"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << c.message;
    EXPECT_EQ(outcome.err.rfind("marlix: ", 0), 0u) << outcome.err;
    EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    const std::string said = outcome.err.substr(0, outcome.err.find('\n'));
    EXPECT_FALSE(std::regex_search(said, std::regex(R"(\(\d+\))"))) << "a bare number: " << said;
  }
  EXPECT_FALSE(fs::exists(scratch() / "y")) << "a folder as the job opens no port";
}

// A job file without read permission is refused with the system's reason, also when the test
// runs with the privilege to read any file: the tool then runs without it.
TEST_F(MarlixToolTest, AnUnreadableJobFileIsRefusedWithTheSystemsReason) {
  const fs::path job = write_job("^XA^XZ");
  fs::permissions(job, fs::perms::none);
  std::vector<std::string> unprivileged;
  if (::geteuid() == 0) {
    unprivileged = {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
  }
  const Outcome sent =
      ToolRun({"send", job.string(), "--to", "file:" + (scratch() / "out").string()}, {}, "",
              unprivileged)
          .finish();
  EXPECT_EQ(sent.exit_code, 4) << sent.err;
  EXPECT_EQ(sent.err, "marlix: cannot read " + job.string() + ": Permission denied\n");
  EXPECT_FALSE(fs::exists(scratch() / "out")) << "no port is opened for a job not read";
}

// Nothing opens a port before the whole input is read: a folder given as the job leaves the
// file it was to be written to as it was.
TEST_F(MarlixToolTest, AFolderAsTheJobLeavesThePrinterFileUntouched) {
  const fs::path target = scratch() / "printer.zpl";
  std::ofstream(target) << "earlier job";
  const Outcome sent = run({"send", scratch().string(), "--to", "file:" + target.string()});
  EXPECT_EQ(sent.exit_code, 4) << sent.err;
  EXPECT_EQ(read_file(target), "earlier job");
}

// A printer that stops taking bytes: send waits and resumes the job on the same connection,
// and says whether it was delivered or the time-out passed first.
TEST_F(MarlixToolTest, SendResumesOnAPausedPrinterUntilDeliveredOrTheTimeOut) {
  std::string job;
  while (job.size() < (8u << 20)) job += "^XA^FO20,20^GB100,100,3^FS^XZ\r\n";
  const fs::path file = write_job(job);
  struct Case {
    bool resumes;  // after 6 s, or never
    std::string timeout;
    int exit_code;
    std::string message;
  };
  for (const Case& c : {Case{true, "30000", 0, "delivered"},
                        Case{false, "2500", 1, "time-out: the printer took "}}) {
    SCOPED_TRACE(c.message);
    testing::ServerBehaviour behaviour;
    behaviour.receive_buffer = 64 * 1024;
    behaviour.first_paused_for = std::chrono::milliseconds(c.resumes ? 6000 : 0);
    behaviour.never_read = !c.resumes;
    testing::LoopbackServer printer(behaviour);
    const Outcome sent =
        run({"send", file.string(), "--to", "tcp://" + printer.address(), "--timeout", c.timeout});
    EXPECT_EQ(sent.exit_code, c.exit_code) << sent.err;
    EXPECT_NE(sent.err.find(c.message), std::string::npos) << sent.err;
    if (c.resumes) {
      const auto received = printer.connections(1);
      ASSERT_EQ(received.size(), 1u);
      EXPECT_TRUE(received[0] == job) << received[0].size() << " of " << job.size() << " bytes";
    } else {
      EXPECT_NE(sent.err.find(" of " + std::to_string(job.size()) + " bytes"), std::string::npos)
          << sent.err;
    }
  }
}

// One picture a printed label, named after the job or --out, at the resolution asked.
TEST_F(MarlixToolTest, PreviewWritesOnePictureALabel) {
  const fs::path job = write_job("^XA^FO10,10^GB100,50,4^FS^PQ2^XZ^XA^FO5,5^GB20,20,20^FS^XZ");
  const Outcome own = run({"preview", job.string()});
  EXPECT_EQ(own.exit_code, 0) << own.err;
  EXPECT_EQ(own.out, "3\n");
  for (const char* name : {"label-1.png", "label-2.png", "label-3.png"})
    EXPECT_TRUE(fs::exists(scratch() / name)) << name;
  const fs::path prefix = scratch() / "big";
  const Outcome fine = run({"preview", job.string(), "--out", prefix.string(), "--dpmm", "24"});
  EXPECT_EQ(fine.exit_code, 0) << fine.err;
  const std::string size = testing::run_and_read("identify -format '%w %h' '" +
                                                 (scratch() / "big-1.png").string() + "'");
  EXPECT_EQ(size, "2438 3658");  // the default 101.6 x 152.4 mm at 24 dots a millimetre, rounded
}

TEST_F(MarlixToolTest, DiscoverListsPrintersByTheUrisThatReachThem) {
  const Outcome none = run({"discover"}, quiet_discovery());
  EXPECT_EQ(none.exit_code, 5);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "marlix: no printer found\n");

  VirtualPrinterProcess printer(scratch() / "jobs", "127.0.0.1:0", {"--ribbon-out"});
  const auto environment = quiet_discovery("Shipping desk " + printer.address());
  // A USB printer: a sysfs entry whose device is a pseudo-terminal.
  PseudoTerminal usb;
  usb.make_raw();
  const fs::path entry = scratch() / "sys" / "class" / "usbmisc" / "lp0";
  fs::create_directories(entry / "device");
  std::ofstream(entry / "device" / "ieee1284_id") << "MFG:Zebra;CMD:ZPL;MDL:ZT230;";
  fs::create_directories(scratch() / "dev" / "usb");
  fs::create_symlink(usb.path(), scratch() / "dev" / "usb" / "lp0");
  std::vector<std::string> with_usb = environment;
  with_usb.push_back("MARLIX_DEV_ROOT=" + (scratch() / "dev").string());

  const Outcome found = run({"discover"}, with_usb);
  EXPECT_EQ(found.exit_code, 0) << found.err;
  const std::string usb_uri = "usb:" + (scratch() / "dev" / "usb" / "lp0").string();
  const std::string net_uri = "tcp://" + printer.address();
  EXPECT_EQ(found.out, usb_uri + "\tZebra ZT230\n" + net_uri + "\tShipping desk\n");
  const Outcome json = run({"discover", "-j"}, with_usb);
  EXPECT_EQ(json.out, "[{\"printer\": \"" + usb_uri + "\", \"name\": \"Zebra ZT230\"}, " +
                          "{\"printer\": \"" + net_uri + "\", \"name\": \"Shipping desk\"}]\n");

  // Each URI reaches its printer; net:N stays as the list's number.
  for (const std::string& uri : {net_uri, std::string("net:1")}) {
    const Outcome status = run({"status", "--to", uri}, environment);
    EXPECT_EQ(status.exit_code, 3) << status.err;
    EXPECT_NE(status.out.find("reasons: ribbon_out\n"), std::string::npos) << status.out;
  }
  for (const std::string& uri : {usb_uri, std::string("usb:1")}) {
    const std::string job = "^XA^FD" + uri + "^FS^XZ";
    ToolRun sent({"send", write_job(job).string(), "--to", uri}, with_usb);
    EXPECT_EQ(usb.receive(job.size()), job);
    EXPECT_EQ(sent.finish().exit_code, 0);
  }
}

// The options and exit codes as the manual page gives them: each spelling the table uses is
// in marlix(1), and each exit code is one of its EXIT STATUS entries.
TEST_F(MarlixToolTest, OptionsAndExitCodesAreTheManualPagesOwn) {
  VirtualPrinterProcess printer(scratch() / "jobs");
  VirtualPrinterProcess paused(scratch() / "paused", "127.0.0.1:0", {"--pause"});
  const std::string job = "^XA^FO10,10^GB50,50,5^FS^XZ";
  const std::string file = write_job(job).string();
  const std::string at = printer.address();  // host:port, no scheme
  const std::string environment = "MARLIX_PRINTER=" + at;
  const std::string help = "Try 'marlix --help' for more information.\n";
  const fs::path no_label = scratch() / "setup.zpl";
  std::ofstream(no_label) << "~JA";
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string input;
    int exit_code;
    std::string says;                    // part of standard output (exit 0 and 3) or standard error
    std::vector<std::string> spellings;  // the options as the manual page writes them
  };
  const Case cases[] = {
      {{"--version"}, {}, "", 0, "marlix 4.", {"--version"}},
      {{"-h"}, {}, "", 0, "usage: marlix send", {"-h"}},
      {{"--help"}, {}, "", 0, "MARLIX_PRINTER", {"--help"}},
      {{"send", "-d", at, file}, {}, "", 0, "", {"-d"}},
      {{"send", "--to=tcp://" + at, file}, {}, "", 0, "", {"--to"}},
      {{"send", "-"}, {environment}, job, 0, "", {}},
      {{"send", "-qt", "5000", file}, {environment}, "", 0, "", {"-q", "-t"}},
      {{"send", file, "--quiet", "--timeout=5000", "--progress"},
       {environment},
       "",
       0,
       "",
       {"--quiet", "--timeout", "--progress"}},
      {{"status", "-j"}, {environment}, "", 0, "\"ready\": true, \"reasons\": []", {"-j"}},
      {{"status", "--json", "-d", paused.address()},
       {},
       "",
       3,
       "\"reasons\": [\"paused\"]",
       {"--json"}},
      {{"info", "-t", "2000"}, {environment}, "", 0, "model: ", {}},
      {{"preview", "-o", (scratch() / "p").string(), "--dpmm=12", file},
       {},
       "",
       0,
       "1\n",
       {"-o", "--dpmm"}},
      {{"preview", "--width-mm", "50", "--height-dots", "300", file, (scratch() / "q").string()},
       {},
       "",
       0,
       "1\n",
       {"--width-mm", "--height-dots"}},
      {{"preview", "--width-dots", "300", "--height-mm", "40", "--per-quantity", "1",
        "--max-labels", "2", "--out", (scratch() / "r").string(), file},
       {},
       "",
       0,
       "1\n",
       {"--width-dots", "--height-mm", "--per-quantity", "--max-labels", "--out"}},
      {{"send", file, "-d", "127.0.0.1:1", "-t", "500"}, {}, "", 1, "connection refused", {}},
      {{"send", (scratch() / "none.zpl").string()}, {environment}, "", 4, "cannot read", {}},
      {{"discover"}, quiet_discovery(), "", 5, "no printer found", {}},
      {{"preview", no_label.string(), "-o", (scratch() / "s").string()},
       {},
       "",
       5,
       "holds no label",
       {}},
      {{"send", file}, {}, "", 2, "send needs a printer", {}},
      {{"send"}, {environment}, "", 2, "send needs one FILE", {}},
      {{"send", file, "-t"}, {environment}, "", 2, "option -t needs MS", {}},
      {{"status", "-q"}, {environment}, "", 2, "status takes no option -q", {}},
      {{"send", "--json", file}, {environment}, "", 2, "send takes no option --json", {}},
      {{"send", "--quiet=yes", file}, {environment}, "", 2, "--quiet takes no value", {}},
      {{"-x"}, {}, "", 2, "unknown option -x", {}},
  };
  const std::string manual = read_file(MARLIX_MANUAL);
  const std::string exit_status = manual.substr(manual.find(".SH EXIT STATUS"));
  auto groff = [](const std::string& option) {
    std::string text;
    for (const char c : option) text += c == '-' ? std::string("\\-") : std::string(1, c);
    return text;
  };
  for (const Case& c : cases) {
    std::string named;
    for (const std::string& a : c.arguments) named += a + " ";
    SCOPED_TRACE(named);
    const Outcome outcome = run(c.arguments, c.environment, c.input);
    EXPECT_EQ(outcome.exit_code, c.exit_code) << outcome.err;
    const std::string& said = c.exit_code == 0 || c.exit_code == 3 ? outcome.out : outcome.err;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    if (c.exit_code == 2) {  // one line, then the pointer to --help
      EXPECT_EQ(outcome.err.rfind("marlix: ", 0), 0u) << outcome.err;
      EXPECT_EQ(outcome.err.substr(outcome.err.find('\n') + 1), help);
      EXPECT_EQ(outcome.out, "");
    }
    EXPECT_NE(exit_status.find(".B " + std::to_string(c.exit_code) + "\n"), std::string::npos)
        << "exit code " << c.exit_code << " in the manual page";
    for (const std::string& spelling : c.spellings)
      EXPECT_NE(manual.find(groff(spelling)), std::string::npos) << spelling << " in the manual";
  }
  for (const char* word : {"MARLIX_PRINTER", ".B info", "9100"})
    EXPECT_NE(manual.find(word), std::string::npos) << word << " in the manual";
  EXPECT_EQ(printer.stop(), 0);
  // Every send above that exits 0 delivered the job whole.
  for (int n = 1; n <= 5; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "job-%04d.zpl", n);
    EXPECT_EQ(read_file(scratch() / "jobs" / name), job) << name;
  }
}

}  // namespace
}  // namespace marlix
