/*
 * Expresses each colour adjustment as a 5 x 5 matrix and folds it into one running matrix. An
 * adjustment clamps its value, returns early if nothing would change, lays its numbers over the
 * identity and hands the result to multiplyMatrix. concat takes the same path with a matrix from
 * outside. Matrix products depend on their order, so the same adjustments made in another order
 * can give another result.
 */
#include "Tools/ColorMatrix.h"

#include "platform/core/Convert.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tools {

const ColorMatrix::Entries ColorMatrix::IDENTITY_MATRIX = {
    1, 0, 0, 0, 0,  //
    0, 1, 0, 0, 0,  //
    0, 0, 1, 0, 0,  //
    0, 0, 0, 1, 0,  //
    0, 0, 0, 0, 1,
};

// Ten entries to a row, so contrast 50 is the first of the sixth row: 1, which adjustContrast
// turns into a scale of 2.
const std::array<double, 101> ColorMatrix::DELTA_INDEX = {
    0,    0.01, 0.02, 0.04, 0.05, 0.06, 0.07, 0.08, 0.1,  0.11,  //
    0.12, 0.14, 0.15, 0.16, 0.17, 0.18, 0.2,  0.21, 0.22, 0.24,  //
    0.25, 0.27, 0.28, 0.3,  0.32, 0.34, 0.36, 0.38, 0.4,  0.42,  //
    0.44, 0.46, 0.48, 0.5,  0.53, 0.56, 0.59, 0.62, 0.65, 0.68,  //
    0.71, 0.74, 0.77, 0.8,  0.83, 0.86, 0.89, 0.92, 0.95, 0.98,  //
    1,    1.06, 1.12, 1.18, 1.24, 1.3,  1.36, 1.42, 1.48, 1.54,  //
    1.6,  1.66, 1.72, 1.78, 1.84, 1.9,  1.96, 2,    2.12, 2.25,  //
    2.37, 2.5,  2.62, 2.75, 2.87, 3,    3.2,  3.4,  3.6,  3.8,   //
    4,    4.3,  4.7,  4.9,  5,    5.5,  6,    6.5,  6.8,  7,     //
    7.3,  7.5,  7.8,  8,    8.4,  8.7,  9,    9.4,  9.6,  9.8,   //
    10,
};

namespace {

// The identity with its red, green and blue rows replaced by three rows of
// weights (no offsets) plus one offset shared by the three.
ColorMatrix::Entries colourRows(const std::array<std::array<double, 3>, 3>& rows, double offset = 0) {
    ColorMatrix::Entries m = ColorMatrix::IDENTITY_MATRIX;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[r * 5 + c] = rows[r][c];
        m[r * 5 + 4] = offset;
    }
    return m;
}

// cleanValue lets NaN through, so it has to be caught here before it spreads through the running
// matrix or becomes a table index.
bool isNoChange(double v) { return v == 0 || std::isnan(v); }

}  // namespace

ColorMatrix::ColorMatrix() : matrix_(IDENTITY_MATRIX) {}

ColorMatrix::ColorMatrix(const std::vector<double>& p_matrix) : matrix_(fixMatrix(p_matrix)) {}

void ColorMatrix::reset() { matrix_ = IDENTITY_MATRIX; }

void ColorMatrix::adjustColor(double p_brightness, double p_contrast, double p_saturation, double p_hue) {
    adjustHue(p_hue);
    adjustContrast(p_contrast);
    adjustBrightness(p_brightness);
    adjustSaturation(p_saturation);
}

void ColorMatrix::adjustBrightness(double p_val) {
    p_val = cleanValue(p_val, 100);
    if (isNoChange(p_val)) return;
    Entries m = IDENTITY_MATRIX;
    // These are the offset entries of the red, green and blue rows, so a value of 20 adds 20 to
    // each channel.
    m[4] = m[9] = m[14] = p_val;
    multiplyMatrix(m);
}

void ColorMatrix::adjustContrast(double p_val) {
    p_val = cleanValue(p_val, 100);
    if (isNoChange(p_val)) return;
    double x;
    if (p_val < 0) {
        // Contrast -50 gives x = 63.5, hence scale 0.5 and offset 31.75; -100 gives scale 0 and
        // makes every channel 63.5.
        x = 127 + p_val / 100 * 127;
    } else {
        double whole = std::floor(p_val);
        double d;
        // Whole values read the table directly. Contrast 100 has to go this way, since it has no
        // next entry to mix with.
        if (whole == p_val) {
            d = DELTA_INDEX[static_cast<size_t>(p_val)];
        } else {
            // Between two entries of the table (whole < 100 here, as p_val <= 100).
            double f = p_val - whole;
            auto n = static_cast<size_t>(whole);
            // Contrast 10.5 lies halfway between 0.12 and 0.14 and gives 0.13.
            d = DELTA_INDEX[n] * (1 - f) + DELTA_INDEX[n + 1] * f;
        }
        x = d * 127 + 127;
    }
    // The offset is tied to the scale so that level 63.5 stays where it is at any contrast.
    double scale = x / 127;
    multiplyMatrix(colourRows({{{scale, 0, 0}, {0, scale, 0}, {0, 0, scale}}}, 0.5 * (127 - x)));
}

void ColorMatrix::adjustSaturation(double p_val) {
    p_val = cleanValue(p_val, 100);
    if (isNoChange(p_val)) return;
    // Raising goes three times as fast as lowering: 100 gives x = 4, while -100 gives x = 0, where
    // all three rows are equal and the result is grey.
    double x = p_val > 0 ? 1 + 3 * p_val / 100 : 1 + p_val / 100;
    // The weights add up to 1, so each row below does too and greys keep their level.
    const double wR = 0.3086, wG = 0.6094, wB = 0.082;
    double r = wR * (1 - x), g = wG * (1 - x), b = wB * (1 - x);
    multiplyMatrix(colourRows({{{r + x, g, b}, {r, g + x, b}, {r, g, b + x}}}));
}

void ColorMatrix::adjustHue(double p_val) {
    p_val = cleanValue(p_val, 180);
    if (isNoChange(p_val)) return;
    double angle = p_val / 180 * std::numbers::pi;
    double c = std::cos(angle), s = std::sin(angle);
    // These weights also add up to 1, and the sine terms of each row cancel out (0.143 + 0.140 -
    // 0.283 = 0), so greys survive any turn. A changed constant must keep both sums.
    const double wR = 0.213, wG = 0.715, wB = 0.072;
    multiplyMatrix(colourRows({{
        {wR + c * (1 - wR) - s * wR, wG - c * wG - s * wG, wB - c * wB + s * (1 - wB)},
        {wR - c * wR + 0.143 * s, wG + c * (1 - wG) + 0.140 * s, wB - c * wB - 0.283 * s},
        {wR - c * wR - s * (1 - wR), wG - c * wG + s * wG, wB + c * (1 - wB) + s * wB},
    }}));
}

void ColorMatrix::concat(const std::vector<double>& p_matrix) { multiplyMatrix(fixMatrix(p_matrix)); }

void ColorMatrix::concat(const ColorMatrix& p_matrix) { multiplyMatrix(p_matrix.matrix_); }

std::string ColorMatrix::toString() const {
    std::string text = "ColorMatrix [ ";
    for (int i = 0; i < LENGTH; ++i) {
        if (i > 0) text += " , ";
        text += platform::numberToText(matrix_[i]);
    }
    return text + " ]";
}

std::vector<double> ColorMatrix::toArray() const { return {matrix_.begin(), matrix_.begin() + 20}; }

void ColorMatrix::multiplyMatrix(const Entries& p_matrix) {
    for (int i = 0; i < 5; ++i) {
        std::array<double, 5> row;
        // The row is copied because its entries are overwritten while later columns still need the
        // old ones.
        std::copy_n(matrix_.begin() + i * 5, 5, row.begin());
        for (int j = 0; j < 5; ++j) {
            double sum = 0;
            for (int k = 0; k < 5; ++k) sum += row[k] * p_matrix[k * 5 + j];
            matrix_[i * 5 + j] = sum;
        }
    }
}

double ColorMatrix::cleanValue(double p_val, double p_limit) {
    // Without this test std::max would return -p_limit for NaN, and a missing value would act as
    // the lowest setting.
    if (std::isnan(p_val)) return p_val;
    return std::min(p_limit, std::max(-p_limit, p_val));
}

ColorMatrix::Entries ColorMatrix::fixMatrix(const std::vector<double>& p_matrix) {
    Entries m = IDENTITY_MATRIX;
    // A list of 20 takes its constant row from the identity, so the output of toArray can be read
    // back; an empty list gives the identity.
    std::copy_n(p_matrix.begin(), std::min<size_t>(p_matrix.size(), LENGTH), m.begin());
    return m;
}

}  // namespace Tools
