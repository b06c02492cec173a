#include "fonts/text_runs.h"

#include <algorithm>
#include <array>

#include "fonts/font_libraries.h"

namespace marlix::fonts {
namespace {

// The scripts HarfBuzz shapes with rules of their own: joining, reordering, marks.
constexpr std::array kShapedScripts{
    HB_SCRIPT_ARABIC,   HB_SCRIPT_HEBREW,     HB_SCRIPT_SYRIAC,  HB_SCRIPT_THAANA,
    HB_SCRIPT_NKO,      HB_SCRIPT_DEVANAGARI, HB_SCRIPT_BENGALI, HB_SCRIPT_GURMUKHI,
    HB_SCRIPT_GUJARATI, HB_SCRIPT_ORIYA,      HB_SCRIPT_TAMIL,   HB_SCRIPT_TELUGU,
    HB_SCRIPT_KANNADA,  HB_SCRIPT_MALAYALAM,  HB_SCRIPT_SINHALA, HB_SCRIPT_THAI,
    HB_SCRIPT_LAO,      HB_SCRIPT_TIBETAN,    HB_SCRIPT_MYANMAR, HB_SCRIPT_KHMER,
};

// Below the Hebrew block every character is of a simple script and runs left to right.
constexpr char32_t kFirstComplex = 0x0590;

hb_script_t script_of(const HarfBuzz& harfbuzz, char32_t character) {
  return harfbuzz.hb_unicode_script(harfbuzz.hb_unicode_funcs_get_default(), character);
}

bool is_shaped_script(hb_script_t script) {
  return std::ranges::find(kShapedScripts, script) != kShapedScripts.end();
}

bool is_right_to_left(const FriBidi& fribidi, char32_t character) {
  const FriBidiCharType type = fribidi.fribidi_get_bidi_type(character);
  return FRIBIDI_IS_RTL(type) && FRIBIDI_IS_STRONG(type);
}

// Puts runs of levels at or above each odd level into reverse order, highest level first
// (rule L2 of the bidirectional algorithm, applied to whole runs).
void reorder(std::vector<TextRun>& runs, const std::vector<FriBidiLevel>& run_levels) {
  std::vector<std::size_t> order(runs.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  FriBidiLevel highest = 0;
  FriBidiLevel lowest_odd = FRIBIDI_BIDI_MAX_EXPLICIT_LEVEL + 2;
  for (FriBidiLevel level : run_levels) {
    highest = std::max(highest, level);
    if (level % 2 == 1) lowest_odd = std::min(lowest_odd, level);
  }
  for (int level = highest; level >= lowest_odd && level > 0; --level) {
    for (std::size_t i = 0; i < order.size();) {
      if (run_levels[order[i]] < level) {
        ++i;
        continue;
      }
      std::size_t end = i;
      while (end < order.size() && run_levels[order[end]] >= level) ++end;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(end));
      i = end;
    }
  }
  std::vector<TextRun> visual;
  for (std::size_t index : order) visual.push_back(runs[index]);
  runs = std::move(visual);
}

}  // namespace

bool needs_shaping(std::u32string_view line) {
  const auto complex = [](char32_t character) { return character >= kFirstComplex; };
  // Text without such characters never loads the shaping libraries.
  if (std::ranges::none_of(line, complex)) return false;
  const HarfBuzz* harfbuzz = fonts::harfbuzz();
  const FriBidi* fribidi = fonts::fribidi();
  if (harfbuzz == nullptr || fribidi == nullptr) return false;  // drawn as it comes
  return std::ranges::any_of(line, [&](char32_t character) {
    return complex(character) && (is_shaped_script(script_of(*harfbuzz, character)) ||
                                  is_right_to_left(*fribidi, character));
  });
}

std::vector<TextRun> visual_runs(std::u32string_view line) {
  const HarfBuzz* harfbuzz = fonts::harfbuzz();
  const FriBidi* fribidi = fonts::fribidi();
  if (harfbuzz == nullptr || fribidi == nullptr) return {{0, line.size()}};
  const auto length = static_cast<FriBidiStrIndex>(line.size());
  const auto* characters = reinterpret_cast<const FriBidiChar*>(line.data());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size());
  fribidi->fribidi_get_bidi_types(characters, length, types.data());
  fribidi->fribidi_get_bracket_types(characters, length, types.data(), brackets.data());
  FriBidiParType direction = FRIBIDI_PAR_ON;  // from the first strong character
  if (fribidi->fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length,
                                                   &direction, levels.data()) == 0) {
    levels.assign(line.size(), 0);
  }

  std::vector<TextRun> runs;
  std::vector<FriBidiLevel> run_levels;
  for (std::size_t i = 0; i < line.size(); ++i) {
    hb_script_t script = script_of(*harfbuzz, line[i]);
    const bool inherits = script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED;
    if (!runs.empty() && run_levels.back() == levels[i] &&
        (inherits || runs.back().script == script || runs.back().script == HB_SCRIPT_COMMON)) {
      TextRun& run = runs.back();
      ++run.length;
      if (run.script == HB_SCRIPT_COMMON && !inherits) run.script = script;
      run.shaped = run.right_to_left || is_shaped_script(run.script);
      continue;
    }
    if (inherits) script = HB_SCRIPT_COMMON;
    const bool right_to_left = levels[i] % 2 == 1;
    runs.push_back({i, 1, right_to_left, right_to_left || is_shaped_script(script), script});
    run_levels.push_back(levels[i]);
  }
  reorder(runs, run_levels);
  return runs;
}

}  // namespace marlix::fonts
