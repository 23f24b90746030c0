#pragma once
// A table over the members of a class's shared state: each row tells whether
// the member, read through its public name, holds the default a fresh
// `Class::State` gives it. Tests change every row, reset, and check them all.

#include "platform/core/Ref.h"

#include <functional>

namespace testsupport {

// Handles and hooks compare by what they hold.
template <class T>
bool same(const T& a, const T& b) {
    return a == b;
}
template <class T>
bool same(const platform::Weak<T>& a, const platform::Weak<T>& b) {
    return a.get() == b.get();
}
template <class F>
bool same(const std::function<F>& a, const std::function<F>& b) {
    return !a == !b;
}

struct ResetMember {
    const char* name;
    std::function<bool()> atDefault;
};

}  // namespace testsupport

#define RESET_MEMBER(Class, m)                                           \
    testsupport::ResetMember {                                           \
#m, [] { return testsupport::same(Class::m, Class::State{}.m); } \
    }
