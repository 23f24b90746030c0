#pragma once
// Named styles of boxed text; each read builds a new style the caller may change.

#include "styles/BoxedContentVars.h"

namespace styles {

class BoxedContent {
public:
    // 14-point centred text with padding 8 and no size of its own, an empty
    // text format, in a 0xD6E8E8 container of corner radius 2 at least 266 by 40.
    static platform::Ref<BoxedContentVars> style_1_button();
    // Default text in a container of all the container defaults.
    static platform::Ref<BoxedContentVars> style_1_label();

    BoxedContent() = delete;
};

}  // namespace styles
