#include "interpret/stored_objects.h"

#include "core/text.h"

namespace marlix::preview {

std::string object_key(std::string_view name, std::string_view extension) {
  std::string text = core::upper(core::trimmed(name));
  if (text.size() < 2 || text[1] != ':') text.insert(0, "R:");
  if (text.size() == 2 || text[2] == '.') text.insert(2, "UNKNOWN");
  if (text.find('.', 2) == std::string::npos) {
    text += '.';
    text += extension;
  }
  return text;
}

bool matches(std::string_view pattern, std::string_view key) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < key.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == key[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

template <class Map, class Value>
bool StoredObjects::store(Map& objects, const std::string& key, Value value, std::size_t size,
                          std::string_view command, Warnings& warnings) {
  const auto old = objects.find(key);
  const std::size_t freed = old != objects.end() ? old->second.second : 0;
  // The key and the bookkeeping count too, so that many empty objects are bounded as well.
  size += key.size() + 64;
  if (used_ - freed + size > kMaxBytes) {
    warnings.add(std::string(command) + " " + key + " not stored: the stored objects would take " +
                 "more than " + std::to_string(kMaxBytes >> 20) + " MiB");
    return false;
  }
  used_ = used_ - freed + size;
  objects[key] = {std::move(value), size};
  return true;
}

bool StoredObjects::store_format(const std::string& key, std::string body, std::string_view command,
                                 Warnings& warnings) {
  const std::size_t size = body.size();
  return store(formats_, key, std::move(body), size, command, warnings);
}

bool StoredObjects::store_graphic(const std::string& key, std::shared_ptr<const Graphic> graphic,
                                  std::string_view command, Warnings& warnings) {
  const std::size_t size = graphic ? graphic->bytes() : 0;
  return store(graphics_, key, std::move(graphic), size, command, warnings);
}

bool StoredObjects::store_font(const std::string& key, std::shared_ptr<const StoredFont> font,
                               std::string_view command, Warnings& warnings) {
  const std::size_t size = font ? font->bytes() : 0;
  return store(fonts_, key, std::move(font), size, command, warnings);
}

const std::string* StoredObjects::format(const std::string& key) const {
  const auto found = formats_.find(key);
  return found == formats_.end() ? nullptr : &found->second.first;
}

std::shared_ptr<const Graphic> StoredObjects::graphic(const std::string& key) const {
  const auto found = graphics_.find(key);
  return found == graphics_.end() ? nullptr : found->second.first;
}

std::shared_ptr<const StoredFont> StoredObjects::font(const std::string& key) const {
  if (key.empty()) return nullptr;
  const auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second.first;
  for (const auto& [name, font] : fonts_)
    if (name.substr(1) == key.substr(1)) return font.first;
  return nullptr;
}

void StoredObjects::erase_matching(std::string_view pattern) {
  const auto erase = [&](auto& objects) {
    for (auto it = objects.begin(); it != objects.end();) {
      if (matches(pattern, it->first)) {
        used_ -= it->second.second;
        it = objects.erase(it);
      } else {
        ++it;
      }
    }
  };
  erase(graphics_);
  erase(fonts_);
  erase(formats_);
}

void StoredObjects::erase_graphics() {
  for (const auto& [key, graphic] : graphics_) used_ -= graphic.second;
  graphics_.clear();
}

void StoredObjects::erase_formats(std::string_view key) {
  for (auto it = formats_.begin(); it != formats_.end();) {
    if (key.empty() || it->first == key) {
      used_ -= it->second.second;
      it = formats_.erase(it);
    } else {
      ++it;
    }
  }
}

void StoredObjects::transfer(std::string_view from, std::string_view to, Warnings& warnings) {
  // "E:*.GRF" to "R:": the names kept; "E:LOGO.GRF" to "R:COPY.GRF": one object renamed.
  const auto target = [&](const std::string& key) {
    const std::string device(to.substr(0, 2));
    const std::string_view name = to.size() > 2 ? to.substr(2) : std::string_view();
    if (name.empty() || name.find('*') != std::string_view::npos) return device + key.substr(2);
    return device + std::string(name);
  };
  const auto copy = [&](auto& objects, auto store_one) {
    std::vector<std::pair<std::string, typename std::decay_t<decltype(objects)>::mapped_type>>
        picked;
    for (const auto& entry : objects)
      if (matches(from, entry.first)) picked.emplace_back(entry.first, entry.second);
    for (auto& [key, value] : picked) store_one(target(key), value.first);
  };
  copy(graphics_, [&](const std::string& key, const auto& value) {
    store_graphic(key, value, "^TO", warnings);
  });
  copy(fonts_,
       [&](const std::string& key, const auto& value) { store_font(key, value, "^TO", warnings); });
  copy(formats_, [&](const std::string& key, const auto& value) {
    store_format(key, value, "^TO", warnings);
  });
}

}  // namespace marlix::preview
