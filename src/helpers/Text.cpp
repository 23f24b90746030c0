/*
 * Works on a text field through a raw pointer, and a null field makes a call do nothing or return
 * 0. In-place editing is a cycle of two listeners: editable attaches the start handler, startEdit
 * opens the field for input and attaches the end handler, and endEdit detaches that one and locks
 * the field again. The caret methods all end in setCarotIndex.
 */
#include "helpers/Text.h"

#include "helpers/Listen.h"
#include "platform/core/Convert.h"
#include "platform/display/Stage.h"

namespace helpers {

using platform::Function;
using platform::Notice;
using platform::Ref;

void Text::scrollToBottom(Field* field) {
    if (!field) return;
    // Asking for a character's box makes the field lay its text out first.
    field->getCharBoundaries(0);
    field->setScrollV(field->maxScrollV());
}

void Text::verticalCentering(Field* field, const std::string& text, double top, double bottom,
                             const Ref<platform::Bag>& bag) {
    if (!field) return;
    platform::Value mode = bag ? bag->get("autoSize") : platform::Value();
    field->setAutoSize(mode.isNullish() ? std::string("left") : platform::toText(mode));
    field->setWordWrap(true);
    field->setText("");
    field->setHeight(5);
    field->setText(text);
    // The height is read after the text is set, so it reflects the new content. With top 100,
    // bottom 200 and a height of 40, y becomes 130; text taller than the band starts above top.
    field->setY(top + ((bottom - top) - field->height()) / 2);
}

double Text::left(Field* field) {
    if (!field) return 0;
    platform::Value align = field->getTextFormat()->align();
    // With x 10, width 200 and text width 80, spare is 120: centred text starts at 70 and
    // right-aligned text at 130.
    double spare = field->width() - field->textWidth();
    if (align.isString() && platform::toText(align) == "center") return field->x() + spare / 2;
    if (align.isString() && platform::toText(align) == "right") return field->x() + spare;
    return field->x();
}

double Text::bottom(Field* field) { return field ? field->y() + field->textHeight() : 0; }

void Text::selectAll(Field* field) {
    if (field) field->setSelection(0, field->length());
}

// One shared Function serves all fields. The static reference keeps it alive, since Listen holds
// its listeners weakly.
Text::Fn Text::editHandler() {
    static Fn f = Function::of([](Notice* n) { Text::startEdit(n); });
    return f;
}

// The same object must reach both listen and removeListener, which is why it is made once and
// kept.
Text::Fn Text::endEditHandler() {
    static Fn f = Function::of([](Notice* n) { Text::endEdit(n); });
    return f;
}

void Text::editable(Field* field, const Fn& startHandler, const std::string& event) {
    if (!field) return;
    field->setMouseEnabled(true);
    if (event == "doubleClick") field->setDoubleClickEnabled(true);
    if (startHandler) Listen::listen(field, event, startHandler);
    Listen::listen(field, event, editHandler());
}

void Text::startEdit(Notice* notice) {
    auto* field = notice ? dynamic_cast<Field*>(notice->currentTarget()) : nullptr;
    if (!field) return;
    Ref<Field> keep(field);
    field->setSelectable(true);
    field->setAlwaysShowSelection(true);
    field->setType("input");
    // A field that is not on a stage falls back to the current one.
    platform::Stage* stage = field->stage() ? field->stage() : platform::Stage::current();
    if (stage) stage->setFocus(keep);
    selectAll(field);
    Listen::listen(field, "focusOut", endEditHandler());
}

void Text::endEdit(Notice* focusNotice) {
    auto* field = focusNotice ? dynamic_cast<Field*>(focusNotice->currentTarget()) : nullptr;
    if (!field) return;
    Listen::removeListener(field, "focusOut", endEditHandler());
    field->setSelectable(false);
    field->setType("dynamic");
    field->setAlwaysShowSelection(false);
}

void Text::setCursorToEnd(Field* field) {
    if (field) setCarotIndex(field, field->length());
}

void Text::setCursorToMousePos(Field* field) {
    if (!field) return;
    int index = field->getCharIndexAtPoint(field->mouseX(), field->mouseY());
    setCarotIndex(field, index < 0 ? field->length() : index);
}

void Text::setCarotIndex(Field* field, int index) {
    // Equal start and end select nothing and leave just the caret.
    if (field) field->setSelection(index, index);
}

}  // namespace helpers
