#include "fonts/face_cache.h"

#include <strings.h>

#include <limits>
#include <tuple>

#include "core/error.h"
#include "core/file.h"
#include "core/state.h"

namespace marlix::fonts {
namespace {

struct Match {
  std::string file;
  int index = 0;
  bool substituted = false;
};

}  // namespace

FaceEntry::~FaceEntry() {
  if (shaper_ != nullptr) harfbuzz_->hb_font_destroy(shaper_);  // it holds a reference to the face
  freetype_.FT_Done_Face(face_);
}

hb_font_t* FaceEntry::shaper(unsigned ppem, FT_Int32 load_flags) {
  if (!use_size(ppem)) return nullptr;
  if (shaper_ == nullptr) {
    harfbuzz_ = harfbuzz();
    if (harfbuzz_ == nullptr) return nullptr;
    shaper_ = harfbuzz_->hb_ft_font_create_referenced(face_);
    harfbuzz_->hb_ft_font_set_load_flags(shaper_, load_flags);
  } else if (shaper_ppem_ != ppem) {
    harfbuzz_->hb_ft_font_changed(shaper_);
  }
  shaper_ppem_ = ppem;
  return shaper_;
}

struct FontEngine::State {
  const FreeType* freetype = fonts::freetype();
  const Fontconfig* fontconfig = fonts::fontconfig();
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  std::map<std::tuple<std::string, bool, bool>, std::optional<Match>> matches;
  std::map<std::tuple<std::string, bool, bool, char32_t>, FaceEntry*> fallbacks;
  std::map<std::pair<std::string, int>, std::unique_ptr<FaceEntry>> faces;

  // The best match of the family, weight and slant; with a character other than 0, the
  // best among the faces that have that character (nullopt when none has it).
  std::optional<Match> find_match(const std::string& family, bool bold, bool italic,
                                  char32_t character = 0) const;
  FaceEntry* open_face(const Match& match);
};

std::optional<Match> FontEngine::State::find_match(const std::string& family, bool bold,
                                                   bool italic, char32_t character) const {
  if (config == nullptr) return std::nullopt;
  FcPattern* pattern = fontconfig->FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  if (!family.empty()) {
    fontconfig->FcPatternAddString(pattern, FC_FAMILY,
                                   reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  fontconfig->FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  fontconfig->FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  fontconfig->FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  if (character != 0) {
    FcCharSet* wanted = fontconfig->FcCharSetCreate();
    fontconfig->FcCharSetAddChar(wanted, character);
    fontconfig->FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    fontconfig->FcCharSetDestroy(wanted);
  }
  fontconfig->FcConfigSubstitute(config, pattern, FcMatchPattern);
  fontconfig->FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = fontconfig->FcFontMatch(config, pattern, &result);
  fontconfig->FcPatternDestroy(pattern);
  if (found == nullptr) return std::nullopt;

  std::optional<Match> match;
  FcChar8* file = nullptr;
  FcCharSet* covered = nullptr;
  const bool has_character =
      character == 0 ||
      (fontconfig->FcPatternGetCharSet(found, FC_CHARSET, 0, &covered) == FcResultMatch &&
       fontconfig->FcCharSetHasChar(covered, character));
  if (has_character && fontconfig->FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    match.emplace();
    match->file = reinterpret_cast<const char*>(file);
    fontconfig->FcPatternGetInteger(found, FC_INDEX, 0, &match->index);
    bool same_family = family.empty();
    FcChar8* name = nullptr;
    for (int i = 0; !same_family &&
                    fontconfig->FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch;
         ++i) {
      same_family = ::strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
    }
    match->substituted = !same_family;
  }
  fontconfig->FcPatternDestroy(found);
  return match;
}

FaceEntry* FontEngine::State::open_face(const Match& match) {
  auto key = std::make_pair(match.file, match.index);
  auto known = faces.find(key);
  if (known != faces.end()) return known->second.get();
  core::Block file;
  FT_Face face = nullptr;
  if (library == nullptr ||
      core::read_regular_file(match.file.c_str(), std::numeric_limits<FT_Long>::max(), file) !=
          core::FileReadError::kNone) {
    return nullptr;
  }
  if (freetype->FT_New_Memory_Face(library, file.data(), static_cast<FT_Long>(file.size()),
                                   match.index, &face) != 0) {
    core::note_cause(match.file, "FreeType cannot read this face file");
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face)) {
    core::note_cause(match.file, "the face is not scalable");
    freetype->FT_Done_Face(face);
    return nullptr;
  }
  auto entry = std::make_unique<FaceEntry>(
      *freetype, face, face->family_name ? face->family_name : "", std::move(file));
  return faces.emplace(key, std::move(entry)).first->second.get();
}

FontEngine::FontEngine() : state_(std::make_unique<State>()) {
  if (state_->freetype == nullptr || state_->fontconfig == nullptr) return;
  if (state_->freetype->FT_Init_FreeType(&state_->library) != 0) state_->library = nullptr;
  state_->config = state_->fontconfig->FcInitLoadConfigAndFonts();
}

FontEngine::~FontEngine() {
  state_->faces.clear();
  if (state_->library != nullptr) state_->freetype->FT_Done_FreeType(state_->library);
  if (state_->config != nullptr) state_->fontconfig->FcConfigDestroy(state_->config);
}

bool FontEngine::loaded() const {
  if (state_->library == nullptr || state_->config == nullptr) return false;
  const FcFontSet* fonts = state_->fontconfig->FcConfigGetFonts(state_->config, FcSetSystem);
  return fonts != nullptr && fonts->nfont > 0;
}

namespace {

// The font engine's part of the module state: the font configuration, faces and rendered
// glyphs, made on first use and kept, so that no call rescans the font configuration.
struct EngineState {
  std::unique_ptr<FontEngine> engine;
};

}  // namespace

std::shared_mutex& font_lock() {
  static std::shared_mutex lock;
  return lock;
}

FontEngine& FontEngine::instance() {
  std::unique_ptr<FontEngine>& engine = core::module_part<EngineState>().engine;
  if (!engine || !engine->loaded()) engine.reset(new FontEngine());
  return *engine;
}

std::optional<FaceChoice> FontEngine::face(const std::string& family, bool bold, bool italic) {
  auto key = std::make_tuple(family, bold, italic);
  auto known = state_->matches.find(key);
  if (known == state_->matches.end()) {
    known = state_->matches.emplace(key, state_->find_match(family, bold, italic)).first;
  }
  if (!known->second) {
    note_no_face(family);
    return std::nullopt;
  }
  FaceEntry* entry = state_->open_face(*known->second);
  if (entry == nullptr) return std::nullopt;
  return FaceChoice{entry, known->second->substituted};
}

void FontEngine::note_no_face(const std::string& family) const {
  const std::string face = family.empty() ? "the default face" : "face \"" + family + "\"";
  if (state_->freetype == nullptr || state_->fontconfig == nullptr) {
    core::note_cause(face, "no face can be opened: FreeType or fontconfig cannot be loaded");
  } else if (!loaded()) {
    core::note_cause(face, "no face can be opened: fontconfig lists no face");
  } else {
    core::note_cause(face, "no face is installed that could be used for it");
  }
}

FaceEntry* FontEngine::fallback_face(const std::string& family, bool bold, bool italic,
                                     char32_t character) {
  auto key = std::make_tuple(family, bold, italic, character);
  auto known = state_->fallbacks.find(key);
  if (known != state_->fallbacks.end()) return known->second;
  FaceEntry* entry = nullptr;
  if (const std::optional<Match> match = state_->find_match(family, bold, italic, character)) {
    entry = state_->open_face(*match);
    if (entry != nullptr && entry->freetype().FT_Get_Char_Index(entry->face(), character) == 0) {
      entry = nullptr;
    }
  }
  return state_->fallbacks.emplace(key, entry).first->second;
}

}  // namespace marlix::fonts
