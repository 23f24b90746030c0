#pragma once
// A display object showing one pixel buffer at (0, 0), one unit per pixel.

#include "platform/display/DisplayObject.h"
#include "platform/display/PixelBuffer.h"

namespace platform {

class Bitmap : public DisplayObject {
    PLATFORM_CLASS(Bitmap, DisplayObject)
public:
    explicit Bitmap(const Ref<PixelBuffer>& data = nullptr, const std::string& pixelSnapping = "auto",
                    bool smoothing = false);
    ~Bitmap() override;

    PixelBuffer* bitmapData() const { return data_.get(); }
    void setBitmapData(const Ref<PixelBuffer>& data);
    // "auto": drawn on whole device pixels when unscaled and unrotated;
    // "always": always on whole pixels; "never": where the matrix puts it.
    // Unknown names are ignored.
    const std::string& pixelSnapping() const { return pixelSnapping_; }
    void setPixelSnapping(const std::string& mode);
    // Bilinear sampling when scaled or rotated; nearest pixel when off.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    // The matrix the buffer's pixels are drawn with when the bitmap's own
    // space goes to the device by `toDevice`: snapped as pixelSnapping says.
    Affine placed(Affine toDevice) const;

    Box contentBounds(bool withStrokes) const override;
    bool interactive() const override { return false; }
    void renderSelf(RenderContext& ctx) override;
    // With shapeFlag, a pixel of alpha 0 is not a hit.
    bool hitSelf(double localX, double localY, bool shapeFlag) const override;

private:
    Ref<PixelBuffer> data_;
    std::string pixelSnapping_;
    bool smoothing_;
};

}  // namespace platform
