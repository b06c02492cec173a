// The corpus of real-world labels (corpus/*.zpl: carriers' shipping labels, warehouse, retail
// and pharmacy labels, labels as label designers export them), each drawn by marlix-preview
// and checked against what its NAME.expect file says it must show:
//
//   options --dpmm 8 --width-mm 101.5 --height-mm 152.25  marlix-preview's and the renderer's
//                                                          options (these by default)
//   labels N                  the job prints N labels (1 when not given)
//   size W H                  each label is W x H dots
//   barcode X Y W H TEXT      zbarimg or ZXingReader reads TEXT in the region of the label
//   text X Y W H TEXT         tesseract reads TEXT (one line) in the region
//   renderer PERCENT          the JavaScript renderer draws the label too, and at least PERCENT
//                             of the black dots of each picture have a black dot of the other
//                             within 2 dots (antialiased text, other faces and rounding differ)
//   ignore X Y W H            a region the renderer comparison leaves out (a symbol it encodes
//                             with other subsets, a field it does not draw)
//   @N LINE                   LINE for label N (1 first) instead of every label
//
// In TEXT, "\xHH" stands for the byte HH (the separators of GS1 and carrier data).
//
// marlix-preview must exit 0 and print no warning: every command of a corpus label is one it
// draws or one a printer ignores on a preview. "{{truetype PATH}}" in a job stands for the
// size and hexadecimal bytes of the font file PATH (a ~DU download), so that no font file is
// kept in the corpus.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "corpus_job.h"
#include "read_back.h"
#include "render_job.h"

namespace marlix::e2e {
namespace {

namespace fs = std::filesystem;

struct Region {
  int x = 0, y = 0, w = 0, h = 0;
};

struct Expectation {
  std::string kind;  // barcode, text
  Region region;
  std::string text;
  int label = 0;  // 0: every label
};

struct Expectations {
  std::string options = "--dpmm 8 --width-mm 101.5 --height-mm 152.25";
  int labels = 1;
  int width = 0, height = 0;
  double renderer = 0;  // 0: the renderer does not draw this label
  std::vector<std::pair<int, Region>> ignored;
  std::vector<Expectation> checks;
  std::string option(const std::string& name, const std::string& fallback) const {
    const auto at = options.find(name + " ");
    if (at == std::string::npos) return fallback;
    std::istringstream rest(options.substr(at + name.size() + 1));
    std::string value;
    rest >> value;
    return value;
  }
};

std::string unescaped(const std::string& text);

Expectations read_expectations(const fs::path& file) {
  Expectations out;
  std::istringstream lines(read_text(file));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    int label = 0;
    if (line[0] == '@') {
      label = std::stoi(line.substr(1));
      line = line.substr(line.find(' ') + 1);
    }
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "options") {
      std::getline(words, out.options);
    } else if (kind == "labels") {
      words >> out.labels;
    } else if (kind == "size") {
      words >> out.width >> out.height;
    } else if (kind == "renderer") {
      words >> out.renderer;
    } else if (kind == "ignore") {
      Region r;
      words >> r.x >> r.y >> r.w >> r.h;
      out.ignored.emplace_back(label, r);
    } else if (kind == "barcode" || kind == "text") {
      Expectation e{kind, {}, {}, label};
      words >> e.region.x >> e.region.y >> e.region.w >> e.region.h;
      std::getline(words >> std::ws, e.text);
      e.text = unescaped(e.text);
      out.checks.push_back(std::move(e));
    } else {
      ADD_FAILURE() << file << ": unknown line " << line;
    }
  }
  return out;
}

// `text` with its "\xHH" escapes replaced by their bytes.
std::string unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
      i += 3;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

struct Outcome {
  int exit = -1;
  std::string out, err;
};

Outcome run(const std::string& command, const fs::path& folder) {
  const fs::path err = folder / "stderr.txt";
  Outcome outcome;
  const std::string full = command + " 2>" + quoted(err);
  if (FILE* pipe = ::popen(full.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
      outcome.out.append(chunk, n);
    const int status = ::pclose(pipe);
    outcome.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  outcome.err = read_text(err);
  return outcome;
}

// One-bit picture of a PNG file, by ImageMagick (antialiased grey at half brightness).
Picture picture_of(const fs::path& png) {
  const fs::path pgm = png.string() + ".pgm";
  command_output("convert " + quoted(png) + " -background white -flatten -colorspace Gray " +
                 "-threshold 50% -depth 8 " + quoted(pgm));
  return read_pgm(pgm);
}

// Every symbol zbarimg and ZXingReader read in `region` of the picture file.
std::set<std::string> decoded(const fs::path& picture, const Region& r) {
  const auto cropped = picture.parent_path() / ("crop-" + picture.filename().string());
  command_output("convert " + quoted(picture) + " -crop " + std::to_string(r.w) + "x" +
                 std::to_string(r.h) + "+" + std::to_string(r.x) + "+" + std::to_string(r.y) +
                 " +repage -bordercolor white -border 40 " + quoted(cropped));
  std::set<std::string> texts;
  const std::string zbar = command_output("zbarimg -q --raw " + quoted(cropped) + " 2>/dev/null");
  std::istringstream lines(zbar);
  for (std::string line; std::getline(lines, line);) texts.insert(line);
  const std::string zxing = command_output("ZXingReader " + quoted(cropped) + " 2>/dev/null");
  for (std::size_t at = 0; (at = zxing.find("Text:       \"", at)) != std::string::npos;) {
    at += 13;
    const std::size_t end = zxing.find("\"\n", at);
    texts.insert(zxing.substr(at, end - at));
  }
  return texts;
}

// The share of black dots of `a` that have a black dot of `b` within `reach` dots, and the
// other way round, outside the ignored regions.
double agreement(const Picture& a, const Picture& b, const std::vector<Region>& ignored,
                 int reach = 2) {
  auto skipped = [&](int x, int y) {
    return std::any_of(ignored.begin(), ignored.end(), [&](const Region& r) {
      return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
    });
  };
  auto near = [&](const Picture& p, int x, int y) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < p.width && py < p.height && p.black(px, py)) return true;
      }
    return false;
  };
  long long black = 0, matched = 0;
  for (const auto& [one, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
    for (int y = 0; y < one->height; ++y)
      for (int x = 0; x < one->width; ++x) {
        if (!one->black(x, y) || skipped(x, y)) continue;
        ++black;
        matched += near(*other, x, y);
      }
  }
  return black == 0 ? 100.0 : 100.0 * static_cast<double>(matched) / static_cast<double>(black);
}

std::vector<std::string> corpus_labels() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(MARLIX_PREVIEW_CORPUS))
    if (entry.path().extension() == ".zpl") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class CorpusLabel : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("marlix-corpus-" + std::to_string(::getpid()) + "-" + GetParam());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(folder_);
  }
  fs::path folder_;
};

TEST_P(CorpusLabel, ShowsWhatItMust) {
  const fs::path corpus = MARLIX_PREVIEW_CORPUS;
  const Expectations expect = read_expectations(corpus / (GetParam() + ".expect"));
  const fs::path job = folder_ / (GetParam() + ".zpl");
  std::ofstream(job, std::ios::binary) << expanded(read_text(corpus / (GetParam() + ".zpl")));

  const Outcome ours = run(std::string(MARLIX_PREVIEW_TOOL) + " " + quoted(job) + " " +
                               quoted(folder_ / "ours") + " " + expect.options,
                           folder_);
  ASSERT_EQ(ours.exit, 0) << ours.err;
  EXPECT_EQ(ours.err, "") << "warnings for a command of the label";
  ASSERT_EQ(ours.out, std::to_string(expect.labels) + "\n");

  std::vector<Picture> theirs;
  if (expect.renderer > 0) {
    const Outcome rendered =
        run(std::string(MARLIX_E2E_RENDER) + " " + quoted(job) + " " +
                quoted(folder_ / "theirs.png") + " --dpmm " + expect.option("--dpmm", "8") +
                " --width-mm " + expect.option("--width-mm", "101.5") + " --height-mm " +
                expect.option("--height-mm", "152.25"),
            folder_);
    ASSERT_EQ(rendered.exit, 0) << rendered.err;
    for (int i = 1; i <= expect.labels; ++i)
      theirs.push_back(
          picture_of(folder_ / (i == 1 ? "theirs.png" : "theirs-" + std::to_string(i) + ".png")));
  }

  for (int i = 1; i <= expect.labels; ++i) {
    SCOPED_TRACE("label " + std::to_string(i));
    const fs::path png = folder_ / ("ours-" + std::to_string(i) + ".png");
    const Picture mine = picture_of(png);
    if (expect.width > 0) {
      EXPECT_EQ(mine.width, expect.width);
      EXPECT_EQ(mine.height, expect.height);
    }
    for (const Expectation& check : expect.checks) {
      if (check.label != 0 && check.label != i) continue;
      if (check.kind == "barcode") {
        const auto read = decoded(png, check.region);
        std::string all;
        for (const auto& text : read) all += "[" + text + "]";
        EXPECT_TRUE(read.contains(check.text)) << check.text << " read: " << all;
      } else {
        const std::string line =
            read_line(mine,
                      {check.region.x, check.region.y, check.region.x + check.region.w,
                       check.region.y + check.region.h},
                      "eng", folder_);
        EXPECT_EQ(line, check.text);
      }
    }
    if (expect.renderer > 0) {
      const Picture& other = theirs[static_cast<std::size_t>(i - 1)];
      ASSERT_EQ(other.width, mine.width);
      ASSERT_EQ(other.height, mine.height);
      std::vector<Region> ignored;
      for (const auto& [label, region] : expect.ignored)
        if (label == 0 || label == i) ignored.push_back(region);
      const double share = agreement(mine, other, ignored);
      EXPECT_GE(share, expect.renderer) << "dots agreeing with the JavaScript renderer";
      std::printf("%s label %d: %.1f %% of the dots agree with the renderer\n", GetParam().c_str(),
                  i, share);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusLabel, ::testing::ValuesIn(corpus_labels()),
                         [](const auto& name) { return name.param; });

}  // namespace
}  // namespace marlix::e2e
