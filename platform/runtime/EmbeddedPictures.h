#pragma once
// The pictures embedded in the program: one class per picture, made by class
// name through the class registry (the runtime registers them), each a bitmap
// of <assets>/pictures/<class name>.png. A picture that cannot be read is an
// empty bitmap and a log line, so start-up goes on without it.

#include "platform/display/Bitmap.h"

#include <string>

namespace platform::pictures {

class EmbeddedPicture : public ::platform::Bitmap {
    PLATFORM_CLASS(EmbeddedPicture, ::platform::Bitmap)
protected:
    explicit EmbeddedPicture(const std::string& name);
};

// The folder the pictures are read from.
std::string picturesDirectory();

#define PLATFORM_EMBEDDED_PICTURE(Name)                 \
    class Name : public EmbeddedPicture {               \
        PLATFORM_CLASS(Name, EmbeddedPicture)           \
    public:                                             \
        Name() : EmbeddedPicture(std::string(#Name)) {} \
    };

// The launch pictures: landscape (and square) screens, and portrait ones.
PLATFORM_EMBEDDED_PICTURE(splash_default)
PLATFORM_EMBEDDED_PICTURE(splash_default_portrait)

#undef PLATFORM_EMBEDDED_PICTURE

}  // namespace platform::pictures
