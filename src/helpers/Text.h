#pragma once
// Operations on text fields: scrolling to the end, vertical centring in a
// band, where the text starts and ends, selection and caret, and editing a
// display-only field in place.

#include "platform/core/Containers.h"
#include "platform/core/Function.h"
#include "platform/display/TextField.h"

#include <string>

namespace helpers {

class Text {
public:
    using Field = platform::TextField;
    using Fn = platform::Ref<platform::Function>;

    static void scrollToBottom(Field* field);
    // Wraps the text and sizes the field's height to it (auto-size from the
    // bag's "autoSize", "left" without one), then centres it between top and bottom.
    static void verticalCentering(Field* field, const std::string& text, double top, double bottom,
                                  const platform::Ref<platform::Bag>& bag = nullptr);
    // The text's left edge in the field's parent, by the whole text's alignment.
    static double left(Field* field);
    static double bottom(Field* field);
    static void selectAll(Field* field);
    // Each `event` on the field (a double click unless told) turns it into an
    // input field with its text selected and the focus; losing the focus
    // turns it back. The start handler runs before that; like every listener
    // added through Listen it is held weakly, so the caller keeps it.
    static void editable(Field* field, const Fn& startHandler = nullptr, const std::string& event = "doubleClick");
    static void endEdit(platform::Notice* focusNotice);
    static void setCursorToEnd(Field* field);
    // Before the character under the pointer; after the last when there is none.
    static void setCursorToMousePos(Field* field);
    static void setCarotIndex(Field* field, int index = 0);

private:
    static void startEdit(platform::Notice* notice);
    static Fn editHandler();
    static Fn endEditHandler();
};

}  // namespace helpers
