#pragma once
// The object model in one include.
#include "platform/core/ClassInfo.h"
#include "platform/core/Containers.h"
#include "platform/core/Convert.h"
#include "platform/core/Function.h"
#include "platform/core/Log.h"
#include "platform/core/Notifier.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Value.h"
#include "platform/core/ValueCast.h"
