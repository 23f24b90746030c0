#pragma once
// The stage's GPU display slot: a context is requested on it with a list of
// capability profiles and arrives on a later frame with the notice
// "contextCreated" (again after every context loss), or "error" (a
// GpuErrorNotice with a number and a text) when none can be had.

#include "platform/core/Notifier.h"
#include "platform/gpu/GpuContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class GpuSlot : public Notifier {
    PLATFORM_CLASS(GpuSlot, Notifier)
public:
    static constexpr int kErrorNoDriver = 1;
    static constexpr int kErrorNoProfile = 2;

    // The stage's first GPU display slot (one stage a run).
    static GpuSlot& first();

    // Asks for a context; the answer comes on a later frame.
    void requestContext(const std::vector<std::string>& profiles);
    // The current context, or null.
    GpuContext* context() const { return context_.get(); }

    // Test hook: the driver drops the context as a device would; a new one is
    // made on a later frame and "contextCreated" comes again.
    void loseContext();
    // Back to no context and no pending request; for tests.
    void reset();

public:
    using Factory = GpuSlot;  // the one slot

protected:
    GpuSlot() = default;

private:
    friend class GpuContext;
    void answer();
    void scheduleAnswer();
    Ref<GpuContext> context_;
    std::vector<std::string> profiles_;
    bool pending_ = false;
    uint64_t requestSerial_ = 0;
};

}  // namespace platform
