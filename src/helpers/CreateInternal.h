#pragma once
// Pieces the builders of Create share across their source files.

#include "helpers/Create.h"

#include <string>

namespace helpers::create_detail {

// A sprite for Create::CONTAINER, a clip for any other kind.
Create::SpriteRef makeKind(const std::string& kind);

}  // namespace helpers::create_detail
