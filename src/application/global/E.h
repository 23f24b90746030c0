#pragma once
// The environment record: the stage, the design size and dpi the content was
// drawn for, quality names, screen measurements with their scales and
// offsets, platform tests, and the local store with its counters.
//
// Most values are computed at each read; only the platform word and (when
// start-up has not set it) the load address are kept. The store opens at the
// first use of the record, named "trevalon_" + the default application name.

#include "platform/core/Containers.h"
#include "platform/display/Stage.h"
#include "platform/store/LocalStore.h"

#include <cstdint>
#include <string>

namespace platform {
class Runtime;
}

namespace application::global {

class E {
public:
    // The stored fields with their defaults, written once here; a reset
    // assigns a fresh one. The names below are their public spellings.
    struct State {
        platform::Weak<platform::Stage> stage;
        double native_width = 1024;
        double native_height = 768;
        double native_dpi = 72;
        std::string play_quality = "best";
        bool force_local = false;
        std::string app_name = "app";
        std::string site_data_location = "data/app_data.xml";
        // The maker's development host is a setting; a reserved example domain stands in.
        std::string development_url = "https://dev.trevalon.example/clients/";
        bool use_device_resolution_for_measurements = true;
        std::string version = "0.0.0";
        std::string page_url;
        std::string _base_url = "!";
    };

private:
    static State state_;

public:
    static inline auto& stage = state_.stage;
    static inline auto& native_width = state_.native_width;
    static inline auto& native_height = state_.native_height;
    static inline auto& native_dpi = state_.native_dpi;
    static inline auto& play_quality = state_.play_quality;
    static inline auto& force_local = state_.force_local;
    static inline auto& app_name = state_.app_name;
    static inline auto& site_data_location = state_.site_data_location;
    static inline auto& development_url = state_.development_url;
    static inline auto& use_device_resolution_for_measurements = state_.use_device_resolution_for_measurements;
    static inline auto& version = state_.version;
    static inline auto& page_url = state_.page_url;
    static inline auto& _base_url = state_._base_url;

    // The local store, opened at first use.
    static platform::LocalStore& so();

    static std::string quality() { return play_quality; }
    static std::string quality_capture() { return "best"; }
    static double dpi();
    static double dpi_scale() { return dpi() / native_dpi; }
    static double width();
    static double height();
    static double scale_x() { return width() / native_width; }
    static double scale_y() { return height() / native_height; }
    static double scale_max();
    static double scale_min();
    static double width_scale_max() { return native_width * scale_max(); }
    static double width_scale_min() { return native_width * scale_min(); }
    static double height_scale_max() { return native_height * scale_max(); }
    static double height_scale_min() { return native_height * scale_min(); }
    static double offset_x_scale_max() { return (width() - width_scale_max()) / 2; }
    static double offset_x_scale_min() { return (width() - width_scale_min()) / 2; }
    static double offset_y_scale_max() { return (height() - height_scale_max()) / 2; }
    static double offset_y_scale_min() { return (height() - height_scale_min()) / 2; }
    static double ratio() { return width() / height(); }
    static double native_ratio() { return native_width / native_height; }
    static double ratio_scale() { return ratio() / native_ratio(); }
    static int32_t offset_x();
    static int32_t offset_y();
    static int32_t mouseX();
    static int32_t mouseY();
    static std::string url();
    static void setUrl(const std::string& address);
    static std::string protocol();
    static platform::Ref<platform::Bag> flash_vars();
    // The runtime's record of itself: version and OS texts, screen dpi and
    // resolution. Every getter here that reads these reads them from it.
    static platform::Runtime& capabilities();
    static std::string platform();
    static bool on_server();
    static bool on_local() { return protocol() == "file"; }
    static bool on_air() { return protocol() == "app"; }
    static bool ios() { return platform() == "ios"; }
    static bool android() { return platform() == "and"; }
    static bool is_pc();
    static bool is_device() { return !is_pc(); }
    static bool on_phone() { return is_device() && dpi() > 300; }
    static double ios_version();
    static std::string base_url();
    static std::string app_data_url() { return base_url() + site_data_location; }

    static void setQuality(const std::string& quality = "");

    // The store's operations; every write goes to disk at once, or, while
    // another program holds the store, waits in memory (where reads see it)
    // and goes to disk on a later frame. Counters
    // are whole numbers in 64 bits, held at 2^53, the largest count that a
    // stored number still tells apart from its neighbours.
    static constexpr int64_t MAX_COUNT = int64_t(1) << 53;
    static void setSO(const std::string& key, const platform::Value& value);
    static platform::Value getSO(const std::string& key);
    static int64_t addCountSO(const std::string& key);
    static int64_t getCountSO(const std::string& key);

    // Back to the defaults of a first use, the store closed (tests).
    static void reset();
};

}  // namespace application::global
