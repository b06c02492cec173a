// What a stream stores in the printer's memory and later labels recall: formats (^DF),
// graphics (~DG, ~DY, ^IS) and fonts (~DB, ~DU, ~DT, ~DY), by "D:NAME.EXT". Together they take
// at most kMaxBytes, as a printer's memory is finite too; an object that would pass the limit
// is not stored and its command named in the warnings.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "picture/graphic.h"
#include "read/font_data.h"
#include "read/warnings.h"

namespace marlix::preview {

// A downloaded font: bitmap glyphs (~DB) or a TrueType or OpenType file.
struct StoredFont {
  std::optional<SoftFont> bitmap;
  std::string truetype;  // the file's bytes when `bitmap` is empty
  std::size_t bytes() const { return bitmap ? bitmap->bytes() : truetype.size(); }
};

// "R:NAME.EXT": the name upper case with its device and extension filled in. A name without a
// device is on R:, one without an extension gets `extension`; no name at all is UNKNOWN.
std::string object_key(std::string_view name, std::string_view extension);

// True when `key` matches `pattern`, in which "*" stands for any run and "?" for one character.
bool matches(std::string_view pattern, std::string_view key);

class StoredObjects {
 public:
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

  // Each returns false, with a warning naming `command`, when the object does not fit.
  bool store_format(const std::string& key, std::string body, std::string_view command,
                    Warnings& warnings);
  bool store_graphic(const std::string& key, std::shared_ptr<const Graphic> graphic,
                     std::string_view command, Warnings& warnings);
  bool store_font(const std::string& key, std::shared_ptr<const StoredFont> font,
                  std::string_view command, Warnings& warnings);

  const std::string* format(const std::string& key) const;
  std::shared_ptr<const Graphic> graphic(const std::string& key) const;
  // A font is searched on the other devices when the named one lacks it.
  std::shared_ptr<const StoredFont> font(const std::string& key) const;

  // ^ID: every object whose key matches; ~EG: the graphics; ^EF: one format or all.
  void erase_matching(std::string_view pattern);
  void erase_graphics();
  void erase_formats(std::string_view key);  // empty: all of them
  // ^TO: copies the objects matching `from` to the device and names `to` gives.
  void transfer(std::string_view from, std::string_view to, Warnings& warnings);

  std::size_t bytes() const { return used_; }

 private:
  template <class Map, class Value>
  bool store(Map& objects, const std::string& key, Value value, std::size_t size,
             std::string_view command, Warnings& warnings);

  std::size_t used_ = 0;
  std::map<std::string, std::pair<std::string, std::size_t>> formats_;
  std::map<std::string, std::pair<std::shared_ptr<const Graphic>, std::size_t>> graphics_;
  std::map<std::string, std::pair<std::shared_ptr<const StoredFont>, std::size_t>> fonts_;
};

}  // namespace marlix::preview
