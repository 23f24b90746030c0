/*
 * Asks the platform's own classes for their qualified names, so neither name is spelled out here.
 */
#include "helpers/Consts.h"

#include "platform/display/Clip.h"
#include "platform/display/Sprite.h"

namespace helpers {

const std::string& Consts::MOVIECLIP() { return platform::Clip::staticQualifiedName(); }
const std::string& Consts::SPRITE() { return platform::Sprite::staticQualifiedName(); }

}  // namespace helpers
