/*
 * Passes each unit class, UnitBase itself included, to UnitBase::addUnitClass, so that data can
 * name it and isUnitClass recognises it.
 */
#include "units/RegisterClasses.h"

#include "units/UnitBase.h"
#include "units/UnitGrid.h"
#include "units/UnitImage.h"
#include "units/UnitSelector.h"
#include "units/UnitText.h"

namespace units {

void registerClasses() {
    UnitBase::addUnitClass<UnitBase>();
    UnitBase::addUnitClass<UnitSelector>();
    UnitBase::addUnitClass<UnitGrid>();
    UnitBase::addUnitClass<UnitText>();
    UnitBase::addUnitClass<UnitImage>();
}

}  // namespace units
