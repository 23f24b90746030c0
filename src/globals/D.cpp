/*
 * Hands each caller a fresh empty filter list, ignoring the class.
 */
#include "globals/D.h"

namespace globals {

platform::Ref<platform::Array> D::getSpriteFilters(const platform::ClassInfo&) {
    return platform::make<platform::Array>();
}

}  // namespace globals
