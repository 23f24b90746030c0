#include "ui/form/Form.h"

#include "helpers/Objects.h"

namespace ui::form {

PLATFORM_DEFINE_CLASS(Form, "com.trevalon.ui.form", b.field<&Form::edit>("edit");)

platform::Ref<Form> Form::build(const platform::Ref<platform::Bag>& bag) {
    return tool::MultiEvent::create<Form>(nullptr, nullptr, bag);
}

void Form::beforeBase() {
    if (pendingBag_) helpers::Objects::addProps(this, pendingBag_.get());
    pendingBag_ = nullptr;
    Super::beforeBase();
}

void Form::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    Super::destroy();
}

}  // namespace ui::form
