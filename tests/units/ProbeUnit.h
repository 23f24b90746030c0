#pragma once
// Small units for the tests of the unit family: one that builds the shared
// clip and loads at once (as text units do), and one that records every
// life-cycle event it sends.

#include "units/UnitBase.h"

#include "helpers/Listen.h"

#include "platform/core/Function.h"

#include <string>
#include <vector>

namespace unitstest {

// Builds the code-made clip at its size and is loaded when construction ends,
// unless `late` is set: then it loads when the test says so, as a picture
// would.
class ProbeUnit : public units::UnitBase {
    PLATFORM_CLASS(ProbeUnit, units::UnitBase)
public:
    std::string label;
    bool late = false;
    using units::UnitBase::createPreloader;
    using units::UnitBase::doDisplayed;
    using units::UnitBase::doLoaded;
    using units::UnitBase::initBorder;

protected:
    ProbeUnit(XMLRef data = nullptr, BagRef props = nullptr, std::string type = "unit_base")
        : UnitBase(std::move(data), std::move(props), std::move(type)) {}
    void afterBase() override {
        Super::afterBase();
        clip = createClipBase();
        addInteraction();
        if (!late) doLoaded();
    }
};

// A second class that data may name.
class OtherProbe : public ProbeUnit {
    PLATFORM_CLASS(OtherProbe, ProbeUnit)
protected:
    using ProbeUnit::ProbeUnit;
};

// Every life-cycle notice of the unit, by name, in order (listened the usual
// way, so the unit's teardown removes the listeners).
inline std::vector<std::string>* recordEvents(units::UnitBase* unit, std::vector<std::string>& log) {
    for (const char* name :
         {units::UnitBase::LOADED, units::UnitBase::DISPLAYED, units::UnitBase::READY, units::UnitBase::COMMENCED,
          units::UnitBase::COMPLETE, units::UnitBase::CLICK, tool::MultiEvent::EVENT})
        helpers::Listen::listen(unit, name,
                                platform::Function::of([&log, n = std::string(name)] { log.push_back(n); }));
    return &log;
}

}  // namespace unitstest
