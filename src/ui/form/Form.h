#pragma once
// Controller of one input form over text fields that already exist. Only its
// construction and teardown stand so far: a dialog owns one empty form.

#include "tool/MultiEvent.h"

#include "platform/core/Containers.h"

namespace ui::form {

class Form : public tool::MultiEvent {
    PLATFORM_CLASS(Form, tool::MultiEvent)
public:
    // The bag is applied before the event base is built (plain rule).
    static platform::Ref<Form> build(const platform::Ref<platform::Bag>& bag = nullptr);

    bool edit = true;
    bool destroyed() const { return destroyed_; }
    void destroy() override;

protected:
    explicit Form(platform::Ref<platform::Bag> bag) : pendingBag_(std::move(bag)) {}
    void beforeBase() override;
    template <class T, class... A>
    friend platform::Ref<T> platform::make(A&&... args);

private:
    bool destroyed_ = false;
    platform::Ref<platform::Bag> pendingBag_;
};

}  // namespace ui::form
