#pragma once
// A dialog as the dialog manager hands it out: a strong reference to its
// base. The dialogs' own class stands above the manager, so the manager knows
// them by their base alone; a caller that knows the class takes the result
// as that class, as a reference or a pointer
// (`Ref<ui::Dialog> d = manager->message(...)`). The conversion is checked:
// a dialog of another class gives null.

#include "application/DialogBase.h"

#include "platform/core/Ref.h"

#include <concepts>
#include <utility>

namespace application {

class DialogHandle : public platform::Ref<DialogBase> {
public:
    using Ref::Ref;
    DialogHandle(platform::Ref<DialogBase> d) : Ref(std::move(d)) {}

    // The dialog as its own class, or null when it is of another.
    template <std::derived_from<DialogBase> T>
    operator platform::Ref<T>() const {
        return platform::cast<T>(static_cast<const Ref&>(*this));
    }
    template <std::derived_from<DialogBase> T>
    operator T*() const {
        return dynamic_cast<T*>(get());
    }

    // Against a pointer to a dialog of any class, by identity. A template, so
    // that it matches that pointer exactly and wins over comparing pointers
    // made by the conversion above.
    template <std::derived_from<DialogBase> T>
    friend bool operator==(const DialogHandle& a, T* b) {
        return a.get() == b;
    }
};

}  // namespace application
