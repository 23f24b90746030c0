#pragma once
// Makes the runtime's random draws repeatable: the draws given are handed out
// in turn (cycling), and the default generator comes back when this goes.
#include "platform/core/Random.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace testing_support {

class ScriptedRandom {
public:
    ScriptedRandom(std::initializer_list<double> draws) : state_(std::make_shared<State>()) {
        state_->draws = draws;
        auto s = state_;
        platform::setRandomSource([s] {
            double v = s->draws[s->next % s->draws.size()];
            ++s->next;
            return v;
        });
    }
    ~ScriptedRandom() { platform::setRandomSource(nullptr); }
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // How many draws have been taken so far.
    size_t taken() const { return state_->next; }

private:
    struct State {
        std::vector<double> draws;
        size_t next = 0;
    };
    std::shared_ptr<State> state_;
};

}  // namespace testing_support
