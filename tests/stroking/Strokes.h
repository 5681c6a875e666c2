#pragma once

// What the stroking tests share: stroke lists, glyphs written as the grid points of
// the built-in fonts, and a clean process-wide state for each test.

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "frame/TextConversions.h"
#include "norix_api/Array.h"
#include "stroking/FontFile.h"
#include "stroking/Glyphs.h"
#include "stroking/TextMetrics.h"

namespace strokes {

using Points = std::vector<std::pair<float, float>>;
using Glyph = std::vector<Points>;

// The grid value a / 22 as the fonts store it: six significant digits, single precision.
inline float G(int a)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", a / 22.0);
    return std::strtof(text, nullptr);
}

// "[a, b] [c, d] | [e, f] ..." as a glyph of grid points.
inline Glyph GridGlyph(const std::string& text)
{
    Glyph glyph(1);
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|") {
            glyph.emplace_back();
            continue;
        }
        std::string second;
        in >> second;
        glyph.back().emplace_back(G(std::stoi(token.substr(1))), G(std::stoi(second)));
    }
    return glyph;
}

// A stroke list and a pen, as a caller of the glyph routines keeps them.
struct Lists {
    norix_api::Array<int> breaks;
    norix_api::Array<float> points;
    float pen = 0.0f;

    // The strokes as point lists (the first break is the leading 0).
    Glyph Strokes() const
    {
        Glyph out;
        int start = 0;
        for (size_t i = 1; i < breaks.Count(); ++i) {
            Points stroke;
            for (int p = start; p < breaks[i]; ++p) stroke.emplace_back(points[2 * p], points[2 * p + 1]);
            out.push_back(stroke);
            start = breaks[i];
        }
        return out;
    }
    size_t PointCount() const { return points.Count() / 2; }
};

// A built-in glyph as GetBuiltinGlyph gives it, with its slot after the range fix.
inline Glyph BuiltinGlyph(int fontStyle, int* slot)
{
    const int* ends = nullptr;
    const float* values = nullptr;
    int endCount = 0;
    int valueCount = 0;
    morvane::GetBuiltinGlyph(fontStyle, slot, &ends, &values, &endCount, &valueCount);
    Glyph out;
    for (int i = 1; i < endCount; ++i) {
        Points stroke;
        for (int p = ends[i - 1]; p < ends[i]; ++p) stroke.emplace_back(values[2 * p], values[2 * p + 1]);
        out.push_back(stroke);
    }
    return out;
}
inline Glyph BuiltinGlyph(int fontStyle, int slot) { return BuiltinGlyph(fontStyle, &slot); }

inline float Width(const Glyph& glyph)
{
    float widest = 0.0f;
    for (const Points& s : glyph)
        for (auto [x, y] : s) widest = std::max(widest, x);
    return widest;
}

inline std::string Describe(const Glyph& glyph)
{
    std::ostringstream out;
    for (size_t i = 0; i < glyph.size(); ++i) {
        if (i) out << " |";
        for (auto [x, y] : glyph[i]) out << " (" << x << ", " << y << ")";
    }
    return out.str();
}

inline void ExpectSameGlyph(const Glyph& actual, const Glyph& expected, float tolerance = 0.0f)
{
    ASSERT_EQ(actual.size(), expected.size()) << Describe(actual);
    for (size_t s = 0; s < actual.size(); ++s) {
        ASSERT_EQ(actual[s].size(), expected[s].size()) << "stroke " << s << ":" << Describe(actual);
        for (size_t p = 0; p < actual[s].size(); ++p) {
            EXPECT_NEAR(actual[s][p].first, expected[s][p].first, tolerance) << "stroke " << s << " point " << p;
            EXPECT_NEAR(actual[s][p].second, expected[s][p].second, tolerance) << "stroke " << s << " point " << p;
        }
    }
}

// The process's locale, switched for a test and put back.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr))
    {
        ok_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    bool Ok() const { return ok_; }

private:
    std::string saved_;
    bool ok_ = false;
};

// Every test starts from the state of a freshly loaded library: no stroke-font
// folder, no font read, no PMI locale worked out, and "PMI_LOCALE" -1 (no East Asian
// locale, whatever the machine's) unless the test sets another; all is put back at
// the end.
class StrokingTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char* v = std::getenv("PMI_LOCALE")) saved_ = v;
        UsePmiLocale("-1");
        morvane::ResetStrokeFontFiles();
    }
    void TearDown() override
    {
        if (saved_) setenv("PMI_LOCALE", saved_->c_str(), 1);
        else unsetenv("PMI_LOCALE");
        morvane::ResetPmiLocaleFontId();
        morvane::ResetStrokeFontFiles();
    }
    static void UsePmiLocale(const char* value)
    {
        setenv("PMI_LOCALE", value, 1);
        morvane::ResetPmiLocaleFontId();
    }

private:
    std::optional<std::string> saved_;
};

}  // namespace strokes
