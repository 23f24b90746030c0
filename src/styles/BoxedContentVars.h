#pragma once
// The style of a text in a box: gutters, and the bag of its container's style
// (by default the props of Containers::style_1).

#include "styles/ContainerStyleVars.h"

namespace styles {

class BoxedContentVars : public StyleBoxBase {
    PLATFORM_CLASS(BoxedContentVars, StyleBoxBase)
public:
    double gutters = 0;
    // Read as four gutters, as padding_rect is.
    platform::Ref<platform::Rectangle> gutters_rect;
    bool use_text_measurements = false;
    // A property bag; declared as a plain object so a bag is stored as given.
    platform::Ref<platform::Object> container_props_init;

    double gutters_left() const { return gutters_rect ? gutters_rect->x : gutters; }
    double gutters_top() const { return gutters_rect ? gutters_rect->y : gutters; }
    double gutters_right() const { return gutters_rect ? gutters_rect->width : gutters; }
    double gutters_bottom() const { return gutters_rect ? gutters_rect->height : gutters; }
    double gutters_x_total() const { return gutters_left() + gutters_right(); }
    double gutters_y_total() const { return gutters_top() + gutters_bottom(); }
    // A new container style from container_props_init on every read.
    platform::Ref<ContainerStyleVars> container_vars() const;
    platform::Ref<platform::Bag> container_props() const;

protected:
    BoxedContentVars();
    void setVariables() override;
};

}  // namespace styles
