/*
 * Turns a text field into a row of ready-made character pictures. construct() stores the inputs
 * and runs init(), which draws the alphabet if none was given and then has initDisplay() note the
 * field's alignment and anchor, show its text and swap the row in for the field. Later texts go
 * through displayText() alone, which moves picture holders between the shown list and the spare
 * pool. The holders are laid out from x 0 and then shifted, so the clip's own position stays the
 * anchor.
 */
#include "game/display/BitmapText.h"

#include "helpers/Clip.h"
#include "helpers/Numbers.h"
#include "helpers/Objects.h"
#include "platform/core/Convert.h"
#include "platform/display/Clip.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/TextFormat.h"

#include <cmath>

namespace game::display {

using platform::Array;
using platform::Bag;
using platform::Bitmap;
using platform::make;
using platform::PixelBuffer;
using platform::Ref;
using platform::TextField;
using platform::Value;

PLATFORM_DEFINE_CLASS(BitmapText, "com.trevalon.game.display")

void BitmapText::bindMembers(platform::ClassBuilder<BitmapText>& b) {
    b.field<&BitmapText::alphabet>("alphabet");
    b.field<&BitmapText::copy_filters>("copy_filters");
    b.field<&BitmapText::margin>("margin");
    b.field<&BitmapText::edge_buffer>("edge_buffer");
    b.field<&BitmapText::scaleX>("scaleX");
    b.field<&BitmapText::scaleY>("scaleY");
    b.field<&BitmapText::clip>("clip");
    b.property<&BitmapText::text, &BitmapText::setText>("text");
    b.property<&BitmapText::class_name>("class_name");
    b.method<&BitmapText::displayText>("displayText");
    b.method<&BitmapText::destroy>("destroy");
    b.method<&BitmapText::init>("init");
    b.method<&BitmapText::initDisplay>("initDisplay");
    b.method<&BitmapText::initAlphabet>("initAlphabet");
}

namespace {

// Calls fn(unit) for each 16-bit unit of a UTF-8 text. A character of one
// unit comes as its own bytes; each half of a surrogate pair, and each byte
// that starts no valid character, comes as an empty view, which names no
// picture.
template <class Fn>
void forEachUnit(std::string_view s, Fn&& fn) {
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The high bits of the first byte give the length: 0xC3 has 110 on top, so "é" (C3 A9) is
        // read as two bytes. A stray continuation byte matches no case and gets 0.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool valid = len > 0 && i + len <= s.size();
        // Each further byte must start with the bits 10; the length check before it keeps the
        // reads inside the text.
        for (size_t k = 1; valid && k < len; ++k) valid = (static_cast<unsigned char>(s[i + k]) >> 6) == 2;
        if (!valid) {
            fn(std::string_view());
            // Only one byte is skipped, so reading picks up again at the next byte that starts a
            // character.
            ++i;
        } else if (len == 4) {
            // Two calls, because a four-byte character takes two 16-bit units; the holder count
            // then matches the text's length in those units.
            fn(std::string_view());
            fn(std::string_view());
            i += 4;
        } else {
            fn(s.substr(i, len));
            i += len;
        }
    }
}

std::string alignmentOf(const TextField& field) {
    Ref<platform::TextFormat> format = field.getTextFormat();
    const Value& align = format->align();
    // A format with no alignment counts as left.
    return align.isNullish() ? "left" : platform::toText(align);
}

}  // namespace

Ref<Array> BitmapText::defaultCharacters() {
    auto list = make<Array>();
    for (char c : CHARACTERS) list->push(Value(std::string(1, c)));
    return list;
}

void BitmapText::construct(const Ref<TextField>& field, const Ref<Bag>& givenAlphabet, const Ref<Array>& characters,
                           const Ref<Bag>& bag) {
    field_ = field;
    alphabet = givenAlphabet;
    characters_ = characters ? characters : defaultCharacters();
    // Comes after the alphabet is stored, so one in the bag wins, and before init(), which reads
    // the scales, margin and buffer the bag may set.
    helpers::Objects::addProps(this, bag.get());
    init();
}

void BitmapText::init() {
    // Without a field there is no look to copy and no place to take, so neither step runs.
    if (!field_) return;
    if (!alphabet) initAlphabet();
    initDisplay();
}

// Needs field_ and characters_, which construct() sets. The new map is stored only at the end,
// once each picture has been tried.
void BitmapText::initAlphabet() {
    const TextField& source = *field_;
    auto map = make<Bag>();
    auto holder = make<platform::Sprite>();
    auto drawer = make<TextField>();
    // The drawer sits in a holder so that its scale counts: bounds are taken in the holder's space
    // and the holder is what gets drawn.
    holder->addChild(drawer);

    drawer->setTextColor(source.textColor());
    drawer->setSharpness(source.sharpness());
    drawer->setEmbedFonts(source.embedFonts());
    drawer->setAntiAliasType(source.antiAliasType());
    drawer->setBackgroundColor(source.backgroundColor());
    drawer->setBackground(source.background());
    drawer->setScaleX(std::isnan(scaleX) ? source.scaleX() : scaleX);
    drawer->setScaleY(std::isnan(scaleY) ? source.scaleY() : scaleY);

    // With automatic sizing and no wrapping the small starting size does not matter, since the
    // field grows to fit each character.
    drawer->setAutoSize("left");
    drawer->setWordWrap(false);
    drawer->setWidth(2);
    drawer->setHeight(2);
    if (copy_filters) drawer->setFilters(source.filters());
    Ref<platform::TextFormat> format = source.getTextFormat();
    format->setAlign(Value("left"));
    // The default format applies to text set afterwards, so it must be in place before the loop.
    drawer->setDefaultTextFormat(format);

    for (const Value& item : characters_->items) {
        std::string character = platform::toText(item);
        drawer->setText(character);
        Ref<platform::Rectangle> box = drawer->getBounds(holder.get());
        // Whole pixels, cut toward zero; a size outside the buffer limits
        // gives a disposed buffer, and that character is left out.
        double w = std::trunc(box->width + edge_buffer), h = std::trunc(box->height + edge_buffer);
        // Written as a negated range test so that NaN fails it too. A box 10.7 wide with a buffer
        // of 2 gives 12.7 and so a 12 pixel picture.
        if (!(w >= 1 && h >= 1 && w <= PixelBuffer::maxSide && h <= PixelBuffer::maxSide)) continue;
        auto picture = make<PixelBuffer>(static_cast<int>(w), static_cast<int>(h), true, 0x00000000);
        if (picture->disposed()) continue;
        picture->draw(holder, nullptr, nullptr, "normal", nullptr, true, "best");
        map->set(character, Value(picture));
    }
    alphabet = map;
}

void BitmapText::initDisplay() {
    TextField* field = field_.get();
    align_ = alignmentOf(*field);
    // The anchor is the edge that stays put when the text changes: a centred field from 100 to 200
    // gives 150. Other alignments than right and center fall back to the left edge.
    if (align_ == "right")
        anchorX_ = helpers::Clip::right(field);
    else if (align_ == "center")
        anchorX_ = (helpers::Clip::left(field) + helpers::Clip::right(field)) / 2;
    else
        anchorX_ = helpers::Clip::left(field);
    anchorY_ = field->y();

    displayText(field->text());
    if (!clip) return;

    clip->setX(helpers::Numbers::round(anchorX_));
    clip->setY(helpers::Numbers::round(anchorY_));
    Ref<platform::DisplayContainer> parent(field->parent());
    if (!parent) return;
    // The depth and the parent are read while the field is still on the tree; after the removal
    // the row could not be put in the same place.
    int index = helpers::Clip::depth(field);
    helpers::Clip::remove(field);
    if (auto* editorClip = dynamic_cast<platform::Clip*>(parent.get());
        editorClip && editorClip->hasDynamic(field->name()))
        editorClip->setDynamic(field->name(), Value::null());
    parent->addChildAt(clip, index);
}

void BitmapText::displayText(const std::string& newText) {
    text_ = newText;
    // A clip cleared by a caller shows nothing until one is given again.
    if (!clip) return;
    double edge = 0;
    size_t i = 0;
    forEachUnit(text_, [&](std::string_view unit) {
        // Holders already shown are reused in place; a new one is made only when both the shown
        // list and the pool have run out.
        if (i == shown_.size()) {
            Ref<Bitmap> holder;
            if (!pool_.empty()) {
                holder = pool_.front();
                pool_.erase(pool_.begin());
            } else {
                holder = make<Bitmap>();
            }
            shown_.push_back(holder);
        }
        Bitmap* holder = shown_[i].get();
        Value picture = alphabet && !unit.empty() ? alphabet->get(unit) : Value();
        holder->setBitmapData(Ref<PixelBuffer>(picture.as<PixelBuffer>()));
        holder->setX(edge);
        // Done on each call, so the holders follow when a caller has set another clip.
        clip->addChild(shown_[i]);
        // With a margin of -2, pictures 12 and 10 wide stand at 0 and 10, and the next one starts
        // at 18.
        edge += holder->width() + margin;
        ++i;
    });
    // Spares must leave the tree before the row is measured, or old characters would still show
    // and widen it. Going from "100" to "99" moves one holder to the pool.
    while (shown_.size() > i) {
        Ref<Bitmap> spare = shown_.back();
        shown_.pop_back();
        if (spare->parent()) spare->parent()->removeChild(spare.get());
        pool_.push_back(spare);
    }

    // Measured in place: a changing text allocates nothing once warmed up.
    platform::Box row = clip->boundsIn(platform::Affine(), true);
    double rowWidth = row.empty() ? 0 : row.x1 - row.x0;
    // A row 60 wide moves left by 60 for right and by 30 for center, so its end or its middle lies
    // on the clip's x. Positions restart from 0 on each call, so shifts do not add up.
    double shift = align_ == "right" ? rowWidth : align_ == "center" ? rowWidth / 2 : 0;
    if (shift != 0)
        for (auto& holder : shown_) holder->setX(holder->x() - shift);
}

}  // namespace game::display
