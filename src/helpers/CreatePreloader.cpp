/*
 * Builds a spinning preloader clip and fills sector outlines for circular masks and wipes. The
 * preloader puts a ring of dots, a title and a percent text in one clip: a per-frame function
 * turns the ring, and the clip's dynamic "update" function rewrites the percent text. Both
 * functions hold weak references, so neither keeps the clip alive. The mask and the wipe share one
 * outline routine, but only the mask can clear the target's older drawing first.
 */
#include "helpers/Create.h"

#include "helpers/Clip.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "helpers/Trig.h"

#include "platform/core/Convert.h"
#include "platform/display/Graphics.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <cmath>

namespace helpers {

using platform::Function;
using platform::make;
using platform::Ref;
using platform::TextField;
using platform::TextFormat;
using platform::Value;

Create::ClipRef Create::preloader(bool showPercent, bool showRing, double radius, double margin, double thickness,
                                  double colour, double spin, const std::string& title, double degrees, double count,
                                  double textColour) {
    ClipRef p = make<platform::Clip>();
    p->setName("mc_preloader");
    p->setDynamic("id", Value(Numbers::getDynamicId()));

    SpriteRef ring = make<platform::Sprite>();
    ring->setName("mc_ring");
    // With count 8 and degrees 360 the step is 45: the first dot sits straight below the centre
    // and the next ones follow clockwise, their alpha rising from 0 in eighths to 0.875. A count
    // of zero or less leaves the ring empty.
    int32_t n = platform::toInt32(count);
    double step = degrees / n;
    for (int32_t i = 0; i < n; ++i) {
        // Drawn five times larger and scaled down, so small dots stay round.
        SpriteRef dot = circle(colour, 5 * thickness, 1, -1, CONTAINER, true);
        Clip::scale(dot.get(), 0.2);
        dot->setAlpha(static_cast<double>(i) / n);
        dot->setX(Trig::soh(-i * step, NaN, radius));
        dot->setY(Trig::cah(-i * step, NaN, radius));
        ring->addChild(dot);
    }
    // NaN stands for no text colour given; both texts then take the colour of the dots.
    if (std::isnan(textColour)) textColour = colour;

    ring->setY(-(radius + margin));
    ring->setVisible(showRing);
    // The ring only turns once drawn: kept as its own picture, a turn is composed
    // on the GPU instead of rasterising the dots again every frame.
    ring->setCacheAsBitmap(true);
    p->addChild(ring);
    p->setDynamic("ring", Value(ring));

    // Weak: the preloader holds this function, and the function must not hold the preloader.
    platform::Weak<platform::Sprite> weakRing(ring);
    Ref<Function> draw = Function::of([weakRing, spin](platform::Notice*) {
        if (platform::Sprite* r = weakRing.get()) r->setRotation(r->rotation() + spin);
    });
    Listen::addCycle(p.get(), draw);
    p->setDynamic("draw", Value(draw));

    auto format = make<TextFormat>(Value("Arial"), Value(12), Value(platform::toUint32(textColour)));
    format->setAlign("center");

    auto text = make<TextField>();
    text->setWidth(100);
    text->setDefaultTextFormat(format);
    text->setAutoSize("center");
    text->setText(title);
    text->setX(-text->width() / 2);
    text->setName("txt_text");
    text->setHeight(1.1 * text->textHeight());
    p->setDynamic("myText", Value(text));

    auto percent = make<TextField>();
    percent->setWidth(200);
    Ref<TextFormat> small = format->clone();
    small->setSize(9);
    percent->setDefaultTextFormat(small);
    percent->setText("0%");
    percent->setX(-100);
    // The ring's centre lies at -(radius + margin). With radius 20, margin 10, thickness 4 and a
    // text height of 12 the field starts at -38, which is 8 above that centre at -30.
    percent->setY(-(margin + radius + thickness / 2 + percent->textHeight() / 2));
    // The update function below finds the field by this name, so the two must change together.
    percent->setName("txt_percent");
    percent->setHeight(2 * percent->textHeight());
    percent->setVisible(showPercent);
    p->setDynamic("myPercent", Value(percent));

    p->addChild(text);
    p->addChild(percent);

    platform::Weak<platform::Clip> self(p);
    // The number is shown as given, without scaling: 50 reads 50% and 0.5 reads 0.5%.
    p->setDynamic("update", Value(Function::of([self](double value) {
                      if (platform::Clip* clip = self.get())
                          if (TextField* f = Clip::field(clip, "txt_percent"))
                              f->setText(platform::numberToText(value) + "%");
                  })));
    return p;
}

namespace {

// The outline of the share ratio of a disc clockwise from twelve o'clock,
// closed along the square of half-side radius about (cx, cy). The branch
// tests are strict, so an exact quarter takes the smaller set.
void sector(platform::Graphics* g, double radius, double ratio, double cx, double cy) {
    // A ratio of 0.25 gives 90 degrees: the outline runs from the centre to (radius, 0), takes
    // none of the three branches and closes over the top right corner. At 0.5 the point is (0,
    // radius) and the lower right corner joins in.
    double a = 360 * ratio;
    double px = Trig::cah(a - 90, Create::NaN, radius), py = Trig::soh(a - 90, Create::NaN, radius);
    auto to = [&](double x, double y) { g->lineTo(cx + x, cy + y); };
    g->moveTo(cx, cy - radius);
    to(0, 0);
    to(px, py);
    if (a > 270) {
        to(-radius, -radius);
        to(-radius, 0);
    }
    if (a > 180) {
        to(-radius, radius);
        to(0, radius);
    }
    if (a > 90) {
        to(radius, radius);
        to(radius, 0);
    }
    to(radius, -radius);
    to(0, -radius);
}

}  // namespace

void Create::circleSegmentMask(platform::Sprite* target, double radius, double ratio, double colour, bool clear) {
    if (!target) return;
    platform::Graphics* g = target->graphics();
    // Without clear the segment is added to what the target already shows.
    if (clear) g->clear();
    g->beginFill(platform::toUint32(colour), 1);
    sector(g, radius, ratio, 0, 0);
    g->endFill();
}

// Here percent is a share, handed on as the ratio: 0.5 covers half the disc. Earlier drawing on
// the target stays.
void Create::drawCircularWipe(platform::Sprite* target, double percent, double colour, double radius, double centreX,
                              double centreY, double alpha) {
    if (!target) return;
    platform::Graphics* g = target->graphics();
    g->beginFill(platform::toUint32(colour), alpha);
    sector(g, radius, percent, centreX, centreY);
    g->endFill();
}

}  // namespace helpers
