#pragma once
// The batch steps that AssetsStatic and Assets share; each passes its own
// records, store and listeners.

#include "platform/core/Containers.h"
#include "platform/core/Notifier.h"
#include "platform/display/PixelBuffer.h"

#include <string>

namespace Tools::batches {

using Fn = platform::Ref<platform::Function>;

struct Listeners {
    Fn complete;
    Fn progress;
};

// Creates the loader named by the id and adds the entries that have a path;
// when any was added, records the batch, attaches the listeners and starts
// it. Answers whether a batch was started.
bool start(const platform::Array* entries, int32_t id, const Fn& end, const Fn& progress, const Fn& error,
           platform::Bag& records, const Listeners& listeners);
// The record of the loader that sent the notice is taken out of the records
// and the loader's listeners detached; answers the loader's contents and the
// record's end callback (both null when no record is found).
struct Finished {
    platform::Ref<platform::Bag> contents;
    Fn end;
};
Finished finish(platform::Notice* notice, platform::Bag& records, const Listeners& listeners);
// Passes the byte fraction (or, when exactly 0, the item fraction) to the
// record's progress callback.
void progress(platform::Notice* notice, const platform::Bag& records);
// The pixels of a stored bitmap, after setting its snapping and smoothing.
platform::Ref<platform::PixelBuffer> data(const platform::Value& asset, const std::string& snapping, bool smoothing);
platform::Ref<platform::Array> unstored(const platform::Bag& store, const platform::Array* paths);
void killAll();
void traceError(platform::Notice* notice);

}  // namespace Tools::batches
