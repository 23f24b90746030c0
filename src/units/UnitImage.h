#pragma once
// A unit that shows one picture: loaded from the path its data element names
// (a thumbnail or a full-size path, with an optional prefix), or handed in as
// bitmap data. While the picture loads a preloader fades in and counts the
// percentage; when it arrives it is fitted to the unit's box by a sizing
// mode, optionally shown through a window, anchored against the unit's
// origin and faded in, and "loaded" follows one frame later. A failed load
// sends "load_error" and the unit stays unloaded.
//
// Only pictures are ever loaded: the platform's loader decodes PNG and JPEG
// and refuses anything else (a log line and an input-or-output error), so a
// path never brings in anything that runs. An address the loader refuses
// outright (not http or https) fails the same way, so no unit waits forever.
//
// A path with a scheme ("http://", "https://", any "name://") is used as it
// is; other paths get the unit's prefix, and so does every path with
// prefix_override.

#include "units/UnitBase.h"

#include "platform/display/Bitmap.h"
#include "platform/display/PixelBuffer.h"
#include "platform/display/Sprite.h"
#include "platform/net/Loader.h"

#include <string>

namespace units {

class UnitImage : public UnitBase {
    PLATFORM_CLASS(UnitImage, UnitBase)
public:
    static constexpr const char* DEFAULT_LOADING_TEXT = "Loading image";
    static constexpr double LOADER_FADE_TIME = 1.5;

    bool pThumbMode = false;
    std::string pSizing = "natural";
    std::string item_prop_name = "image_file";
    bool prefix_override = false;
    double position_x = 0;
    double position_y = 0;
    std::string crop_style = "none";
    double crop_x = 0;
    double crop_y = 0;
    double scale_max = 1;
    double scale_min = 0;
    platform::Ref<platform::PixelBuffer> bitmapdata;
    bool interaction_on_loaded = true;
    bool delay_callback = true;
    platform::Ref<platform::Object> pAssets;

    // The path as loaded, prefix included.
    const std::string& path() const { return path_; }
    double loader_x() const { return 0.5 - position_x; }
    double loader_y() const { return 0.5 - position_y; }
    const platform::Ref<platform::Bitmap>& map() const { return map_; }
    void setMap(const platform::Ref<platform::Bitmap>& m) { map_ = m; }
    const platform::Ref<platform::Sprite>& map_holder() const { return map_holder_; }
    void setMapHolder(const platform::Ref<platform::Sprite>& h) { map_holder_ = h; }

    // Whether a path is used without the prefix: it names its scheme.
    static bool hasScheme(const std::string& path);

    virtual void displayError(platform::Notice* notice);
    virtual void monitorProgress(platform::Notice* notice);
    virtual void displayProgress(double fraction);
    virtual void displayImage(platform::Notice* notice = nullptr);
    // -1 keeps the current width or height; fits the picture to the box.
    void sizeItem(double width = -1, double height = -1) override;
    virtual void cropItem();
    virtual void imageLoaded();
    virtual void doCallback(platform::Notice* notice = nullptr);

    void destroy() override;

protected:
    UnitImage(XMLRef data = nullptr, BagRef props = nullptr, std::string type = "image");

    void afterBase() override;
    void initDataProps() override;
    virtual void init();
    virtual void initUnit();
    void doDisplayed() override;

private:
    void buildClip();
    void startLoad();
    void dropLoad();
    // The picture's scale in the sizing mode, w by h being its natural size.
    double fitScale(const std::string& mode, double w, double h) const;

    std::string path_;
    platform::Ref<platform::Bitmap> map_;
    platform::Ref<platform::Sprite> map_holder_;
    platform::Ref<platform::Loader> loader_;
    Fn next_frame_;
    uint64_t arrival_frame_ = 0;
    bool style_clip_ = false;
};

}  // namespace units
