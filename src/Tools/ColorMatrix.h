#pragma once
// A 5 x 5 colour matrix kept row by row (25 numbers) for colour-matrix
// filters. Rows 0 to 3 give the output red, green, blue and alpha from the
// input channels (0 to 255) plus an offset; row 4 is the constant row.
// Adjustments multiply in on the right, so the last one multiplied in is the
// first to act on a pixel.

#include <array>
#include <string>
#include <vector>

namespace Tools {

class ColorMatrix {
public:
    static constexpr int LENGTH = 25;
    using Entries = std::array<double, LENGTH>;
    static const Entries IDENTITY_MATRIX;
    // The extra contrast factor for positive contrast, indexed by the contrast value 0 to 100.
    static const std::array<double, 101> DELTA_INDEX;

    ColorMatrix();
    // The given list fixed to 25 entries (see fixMatrix).
    explicit ColorMatrix(const std::vector<double>& p_matrix);

    void reset();
    // Hue, then contrast, then brightness, then saturation are multiplied in.
    void adjustColor(double p_brightness, double p_contrast, double p_saturation, double p_hue);
    // Values from -100 to 100 (the hue in degrees from -180 to 180); 0 and NaN change nothing.
    void adjustBrightness(double p_val);
    void adjustContrast(double p_val);
    void adjustSaturation(double p_val);
    void adjustHue(double p_val);
    void concat(const std::vector<double>& p_matrix);
    void concat(const ColorMatrix& p_matrix);

    ColorMatrix clone() const { return *this; }
    std::string toString() const;
    // The first 20 entries: the form a colour-matrix filter takes.
    std::vector<double> toArray() const;

    const Entries& entries() const { return matrix_; }
    double operator[](size_t i) const { return matrix_[i]; }
    bool operator==(const ColorMatrix& o) const { return matrix_ == o.matrix_; }

protected:
    void copyMatrix(const Entries& p_matrix) { matrix_ = p_matrix; }
    // this = this x given, this on the left.
    void multiplyMatrix(const Entries& p_matrix);
    static double cleanValue(double p_val, double p_limit);
    // A shorter list is completed from the identity at its own length; a longer one is cut.
    static Entries fixMatrix(const std::vector<double>& p_matrix);

private:
    Entries matrix_;
};

}  // namespace Tools
