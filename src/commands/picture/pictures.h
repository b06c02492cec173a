// The picture functions' shared pieces.
#pragma once

#include <string>
#include <string_view>

namespace marlix::graphics {

// The stored-graphic name of a picture file: the last path component ("/" and "\" both
// separate folders) up to its last ".", or for a bare file name the part before the first
// "."; at most 19 characters.
std::string graphic_name_of_path(std::string_view path);

}  // namespace marlix::graphics
