// The form's check clips, check groups and sliders.
#include "ui/form/Form.h"

#include "helpers/Clip.h"
#include "helpers/Drag.h"
#include "helpers/Listen.h"
#include "helpers/Numbers.h"
#include "platform/core/Convert.h"
#include "platform/core/Log.h"
#include "platform/display/Clip.h"
#include "platform/display/GlowFilter.h"

#include "platform/display/Stage.h"
#include "platform/geom/Rectangle.h"

#include <cmath>

namespace ui::form {

using platform::Bag;
using platform::Function;
using platform::Ref;
using platform::Sprite;
using platform::Value;

namespace {

platform::DisplayObject* childOf(Sprite* clip, const char* name) { return helpers::Clip::child(clip, name); }

// A bag entry that reads as false, 0, empty or is missing.
bool absentOrFalse(const Ref<Bag>& bag, const char* key) {
    if (!bag->has(key)) return true;
    Value v = bag->get(key);
    return v.isNullish() || !platform::toBoolean(v);
}

}  // namespace

InputItem* Form::checkItem(Sprite* clip) { return getItemFromInstance(clip); }

Ref<InputItem> Form::addCheck(Sprite* clip, const Fn& validation, const Fn& error, bool tabable, const BagRef& bag) {
    // A bag passed in is written to, not copied: "selected" and "type" are stored in the caller's
    // own object, so reusing one bag for several checks carries those entries over.
    Ref<Bag> b = bag ? bag : platform::make<Bag>();
    // Gives the key a real false when it is missing or null, so that the read below and the item
    // built from this bag both find a boolean.
    if (absentOrFalse(b, "selected")) b->set("selected", false);
    helpers::Listen::addClick(clip, Function::bind(this, &Form::doToggleCheck));
    refreshCheck(clip, platform::toBoolean(b->get("selected")));
    // Must be set before add(), because the bag is what tells the new item its type.
    b->set("type", TYPE_CHECK);
    // With no rule given, the check has to be ticked for the form to pass, as validateCheck fails
    // an unselected item.
    Fn v = validation ? validation : rule(&Form::validateCheck);
    Fn e = error ? error : Function::bind(this, &Form::errorCheck);
    Ref<InputItem> item = add(clip, v, e, tabable, b);
    errorCheck(item.get(), "", true);
    return item;
}

int32_t Form::addCheckGroup(const std::vector<Ref<Sprite>>& clips, const Fn& error, bool tabable, bool,
                            const std::vector<int32_t>& selectedPositions, const BagRef& bag) {
    // Ids start above 0, which marks a check outside any group.
    int32_t id = helpers::Numbers::getDynamicId();
    if (id == 0) id = helpers::Numbers::getDynamicId();
    checkGroupsArray_.push_back(id);
    auto& list = checkGroups_[id];
    for (size_t i = 0; i < clips.size(); ++i) {
        Ref<Bag> b = bag ? bag : platform::make<Bag>();
        b->set("group", id);
        list.push_back(clips[i]);
        // Each check of a group gets a rule that passes whatever its state. The demand that one of
        // them be ticked is made per group, in validate(), through checkGroupsArray_.
        Ref<InputItem> item = addCheck(clips[i].get(), rule(&Form::none), error, tabable, b);
        // Positions are zero-based indexes into clips: {1} ticks the second one. Several positions
        // tick several checks, since the one-at-a-time rule is applied by toggleCheck and not
        // here. Positions outside the list match nothing.
        for (int32_t p : selectedPositions)
            if (p == static_cast<int32_t>(i)) {
                item->selected = true;
                refreshCheck(clips[i].get(), true);
            }
    }
    return id;
}

void Form::doToggleCheck(platform::Notice* click) {
    if (!click) return;
    if (auto* clip = dynamic_cast<Sprite*>(click->currentTarget())) toggleCheck(clip);
}

// Inside a group this works as a radio button. The whole group is cleared first, so the flip below
// turns false into true, and clicking the ticked check again leaves it ticked. Outside a group it
// is a plain on/off switch.
void Form::toggleCheck(Sprite* clip) {
    InputItem* item = checkItem(clip);
    if (!item) return;
    // Holds the item through the two dispatches, whose listeners may drop it from the form.
    Ref<InputItem> keep(item);
    if (const auto* group = getCheckGroup(clip)) deselectAllFromGroup(*group);
    item->selected = !item->selected;
    refreshCheck(clip, item->selected);
    errorCheck(item, "", true);
    dispatch(EVENT_CHANGE);
    dispatch(EVENT_CHECK_CHANGE);
}

bool Form::getCheckSelected(Sprite* clip) {
    InputItem* item = checkItem(clip);
    return item && item->selected;
}

// Sets one check without touching the rest of its group and without sending change events. A clip
// with no item still gets its picture updated.
void Form::setCheck(Sprite* clip, bool value) {
    if (InputItem* item = checkItem(clip)) item->selected = value;
    refreshCheck(clip, value);
}

void Form::deselectAllFromGroup(const std::vector<Ref<Sprite>>& clips) {
    for (const Ref<Sprite>& clip : clips) {
        if (InputItem* item = checkItem(clip.get())) item->selected = false;
        refreshCheck(clip.get(), false);
    }
}

const std::vector<Ref<Sprite>>* Form::getCheckGroup(Object* object) {
    InputItem* item = getItemFromInstance(object);
    if (!item || item->group == 0) return nullptr;
    return getCheckGroupFromId(item->group);
}

// The result is zero-based, and 0 is also the answer for an unknown id or a group with nothing
// ticked. Use getCheckSelected to tell those cases from a ticked first check.
int32_t Form::getCheckIndexSelected(int32_t groupId) {
    const auto* group = getCheckGroupFromId(groupId);
    if (!group) return 0;
    for (size_t i = 0; i < group->size(); ++i)
        if (getCheckSelected((*group)[i].get())) return static_cast<int32_t>(i);
    return 0;
}

// The pointer leads into checkGroups_ itself, so it is valid only while that group's entry stays
// in the map.
const std::vector<Ref<Sprite>>* Form::getCheckGroupFromId(int32_t groupId) {
    auto found = checkGroups_.find(groupId);
    return found == checkGroups_.end() ? nullptr : &found->second;
}

// Shows the state in one of two ways: a clip with more than one frame goes to frame 2 when ticked
// and frame 1 when not, and any other clip fades its "mc_check" child in or out. Either way the
// error look is removed, so an error has to be drawn after this call.
void Form::refreshCheck(Sprite* clip, bool selected) {
    if (!clip) return;
    auto* frames = dynamic_cast<platform::Clip*>(clip);
    if (frames && frames->totalFrames() > 1) {
        frames->gotoAndStop(Value(selected ? 2 : 1));
    } else if (platform::DisplayObject* tick = childOf(clip, "mc_check")) {
        tick->setAlpha(selected ? 1 : 0);
    }
    clip->setFilters(nullptr);
    if (platform::DisplayObject* marker = childOf(clip, "mc_error")) marker->setAlpha(0);
}

// Serves both to show and to clear an error. An empty message clears it, and forceClean clears it
// whatever the message says. The text itself is not displayed: the clip shows its "mc_error" child
// or, lacking one, a red glow.
void Form::errorCheck(InputItem* item, const std::string& message, bool forceClean) {
    Sprite* clip = item ? item->item_clip() : nullptr;
    if (!clip) return;
    bool clean = message.empty() || forceClean;
    if (platform::DisplayObject* marker = childOf(clip, "mc_error")) {
        marker->setAlpha(clean ? 0 : 1);
    } else if (clean) {
        clip->setFilters(nullptr);
    } else {
        auto list = platform::make<platform::Array>();
        list->push(Value(platform::make<platform::GlowFilter>(0xFF0000, 1, 8, 8, 180)));
        clip->setFilters(list);
    }
}

Ref<InputItem> Form::addSlider(Sprite* clip, double percent, const Fn& validation, const Fn& error, bool tabable,
                               const BagRef& bag) {
    Ref<Bag> b = bag ? bag : platform::make<Bag>();
    b->set("type", TYPE_SLIDER);
    // Without a handle the slider is still added as an item, but it cannot be dragged and
    // refreshSlider leaves it as it is.
    if (platform::DisplayObject* handle = childOf(clip, "mc_handle"))
        helpers::Listen::addDown(handle, Function::bind(this, &Form::sliderDown));
    Ref<InputItem> item = add(clip, validation, error, tabable, b);
    // Reads the range from the bag, so a caller who wants values other than 0 to 100 passes it
    // there under "range".
    refreshSlider(clip, percent, b->get("range").ref<base::Range>());
    return item;
}

// Takes a percentage from 0 to 100, not a ratio. With a path from x 10 to 210, 25 percent gives a
// ratio of 0.25 and puts the handle at 10 + 0.25 * 200 = 60. Without a range the label shows the
// percentage itself, rounded by slider_rounding.
void Form::refreshSlider(Sprite* clip, double percent, const Ref<base::Range>& range, bool placeHandle) {
    auto* path = childOf(clip, "mc_path");
    auto* handle = childOf(clip, "mc_handle");
    if (!path || !handle) return;
    double ratio = percent / 100;
    if (placeHandle) {
        double left = helpers::Clip::left(path, clip);
        double right = helpers::Clip::right(path, clip);
        handle->setX(left + ratio * (right - left));
    }
    double value = range ? range->valueFromRatio(ratio) : percent;
    value = helpers::Numbers::roundTo(value, slider_rounding);
    if (auto* container = dynamic_cast<platform::DisplayContainer*>(handle))
        if (auto* text = dynamic_cast<platform::TextField*>(helpers::Clip::child(container, "txt_value")))
            text->setText(platform::numberToText(value));
    clip->setFilters(nullptr);
}

// Rounds inward to whole pixels, so that a dragged handle stays on the path: edges at 10.4 and
// 209.7 become 11 and 209.
void Form::sliderEdges(Sprite* clip, double& left, double& right) const {
    auto* path = childOf(clip, "mc_path");
    left = path ? std::ceil(helpers::Clip::left(path, clip)) : 0;
    right = path ? std::floor(helpers::Clip::right(path, clip)) : 0;
}

double Form::getSliderRatio(Sprite* clip) {
    auto* path = childOf(clip, "mc_path");
    auto* handle = childOf(clip, "mc_handle");
    if (!path || !handle) return 0;
    double left = 0, right = 0;
    sliderEdges(clip, left, right);
    // A path with no width gives 0 instead of a division by zero. With edges 10 and 210, a handle
    // at 60 gives 50 / 200 = 0.25.
    double ratio = right > left ? (handle->x() - left) / (right - left) : 0;
    platform::trace("Form -", handle->x(), left, right, path->width());
    platform::trace("Form - doSliderRatio -", ratio);
    return ratio;
}

// Works from where the handle stands now, with no stored value. The rounding applied to the label
// is not applied here.
double Form::getSliderValue(Sprite* clip) {
    double ratio = getSliderRatio(clip);
    InputItem* item = getItemFromInstance(clip);
    if (item && item->range) return item->range->valueFromRatio(ratio);
    return ratio * 100;
}

void Form::sliderDown(platform::Notice* notice) {
    auto* handle = notice ? dynamic_cast<Sprite*>(notice->currentTarget()) : nullptr;
    // The slider clip is found as the handle's direct parent, so the handle must not be nested any
    // deeper.
    auto* clip = handle ? dynamic_cast<Sprite*>(handle->parent()) : nullptr;
    InputItem* item = clip ? getItemFromInstance(clip) : nullptr;
    if (!item) return;
    // Set before the start event goes out, so that listeners can already read which slider is
    // moving.
    active_slider = Ref<InputItem>(item);
    event_item = active_slider;
    send(EVENT_SLIDER_START);
    double left = 0, right = 0;
    sliderEdges(clip, left, right);
    platform::trace("Form - handle start", left, right);
    // A rectangle of height 0 at the handle's own y limits the drag to a horizontal line between
    // the edges.
    helpers::Drag::doDrag(handle, false, platform::Rectangle::of(left, handle->y(), right - left, 0),
                          Function::bind(this, &Form::sliderMove), Function::bind(this, &Form::sliderUp),
                          handle->stage());
}

void Form::sliderMove(platform::Notice*) {
    if (!active_slider) return;
    Sprite* clip = active_slider->item_clip();
    if (!clip) return;
    double ratio = getSliderRatio(clip);
    // The drag has already moved the handle, so placeHandle is false and only the label is
    // refreshed.
    refreshSlider(clip, ratio * 100, active_slider->range, false);
}

void Form::sliderUp() {
    // Sent before active_slider is cleared, so that listeners of the end event can still read it.
    send(EVENT_SLIDER_END);
    active_slider = nullptr;
}

}  // namespace ui::form
