// The programs of examples/ run as an application would run them; the jobs they write are
// rendered by the independent renderer and read back by OCR and barcode decoders.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>

#include "read_back.h"
#include "render_job.h"
#include "support/job_fixture.h"
#include "virtual_printer_process.h"

namespace marlix::e2e {
namespace {

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

class Examples : public testing::JobTest {
 protected:
  // Runs an example with its arguments; its exit status, its standard output in `output`.
  int run(const std::string& program, const std::string& arguments) {
    const auto printed = scratch() / "stdout.txt";
    const int status =
        std::system((program + " " + arguments + " > '" + printed.string() + "'").c_str());
    output = file_text(printed);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::filesystem::path job = scratch() / "job.zpl";
  std::string output;
};

TEST_F(Examples, ShippingLabelOfFourBySixInches) {
  ASSERT_EQ(run(SHIPPING_LABEL, quoted(job)), 0) << output;
  const auto labels = render_job(job, scratch(), {101.5, 152.25, 8});  // 812 x 1218 dots
  ASSERT_EQ(labels.size(), 1u);
  const Picture& label = labels[0];
  EXPECT_EQ(label.width, 812);
  EXPECT_EQ(label.height, 1218);
  EXPECT_EQ(read_line(label, {40, 48, 660, 90}, "eng", scratch()), "FROM: MARLIX LABELS LTD");
  EXPECT_EQ(read_line(label, {40, 350, 780, 420}, "eng", scratch()), "JANE MILLER");
  EXPECT_EQ(read_barcodes(label, {20, 680, 792, 950}, scratch()), "CODE-128:MX1234567890GB\n");
  EXPECT_EQ(read_barcodes(label, {560, 970, 792, 1190}, scratch()),
            "QR-Code:https://track.example.com/MX1234567890GB\n");
  EXPECT_EQ(
      read_line(label, {30, 1110, 560, 1190}, "ell", scratch()),
      "\xCE\x95\xCF\x85\xCF\x87\xCE\xB1\xCF\x81\xCE\xB9\xCF\x83\xCF\x84\xCE\xBF\xCF\x8D\xCE\xBC"
      "\xCE\xB5");
  // The logo: a chequer of 24-dot squares, black at its top left corner.
  EXPECT_EQ(label.black_in(680, 48, 704, 72), 24 * 24);
  EXPECT_EQ(label.black_in(704, 48, 728, 72), 0);
  EXPECT_EQ(label.black_in(680, 48, 776, 144), 8 * 24 * 24);
  // The frame and the three rules across it.
  EXPECT_EQ(label.black_in(16, 16, 796, 20), 780 * 4);
  for (int rule : {260, 660, 960}) EXPECT_EQ(label.black_in(16, rule, 796, rule + 4), 780 * 4);
}

TEST_F(Examples, SerialBatchThenAClosingLabel) {
  ASSERT_EQ(run(SERIAL_BATCH, quoted(job) + " 3"), 0) << output;
  const std::string bytes = file_text(job);
  // The serialized label: three labels from one format, the text and the barcode stepped.
  EXPECT_NE(bytes.find("^FDPK000101^SFAADDDDDD,1^FS"), std::string::npos);
  EXPECT_NE(bytes.find("^XA\r\n^XFR:BATCH\r\n^PQ3,3,1,Y\r\n^XZ\r\n"), std::string::npos);
  const auto labels = render_job(job, scratch(), {50, 30, 8});
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(read_line(labels[0], {10, 60, 390, 116}, "eng", scratch()), "PK000101");
  EXPECT_EQ(read_barcodes(labels[0], {0, 120, 400, 210}, scratch()), "CODE-128:PK000101\n");
  EXPECT_EQ(read_line(labels[1], {20, 20, 390, 60}, "eng", scratch()), "END OF BATCH 7");
}

TEST_F(Examples, StatusQueryPrintsTheFlagsAndALabelWhenReady) {
  const auto jobs = scratch() / "jobs";
  testing::VirtualPrinterProcess printer(jobs);
  ASSERT_EQ(run(STATUS_QUERY, printer.address()), 0) << output;
  ASSERT_EQ(printer.stop(), 0);
  EXPECT_EQ(output,
            "paper out 0, paused 0, head up 0, ribbon out 0\n"
            "label length 1245 dots, 0 labels left in the batch\n");
  const auto labels = render_job(jobs / "job-0001.zpl", scratch(), {50, 30, 8});
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(read_line(labels[0], {20, 20, 390, 60}, "eng", scratch()), "PRINTER READY");
  EXPECT_EQ(read_line(labels[0], {20, 80, 390, 120}, "eng", scratch()), "LABEL LENGTH 1245 DOTS");
  EXPECT_EQ(run(STATUS_QUERY, printer.address()), 1) << "no printer there any more";
}

TEST_F(Examples, StatusQueryOfAPrinterThatIsNotReadyPrintsNoLabel) {
  const auto jobs = scratch() / "jobs";
  testing::VirtualPrinterProcess printer(jobs, "127.0.0.1:0", {"--paper-out", "--head-open"});
  EXPECT_EQ(run(STATUS_QUERY, printer.address()), 3) << output;
  ASSERT_EQ(printer.stop(), 0);
  EXPECT_EQ(output,
            "paper out 1, paused 0, head up 1, ribbon out 0\n"
            "label length 1245 dots, 0 labels left in the batch\n");
  EXPECT_FALSE(std::filesystem::exists(jobs / "job-0001.zpl"));
}

}  // namespace
}  // namespace marlix::e2e
