// Strict number parsing, numeric texts, vectors and quaternions, the class-name
// table and the unit scale.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <memory>
#include <string>

#include "frame/SharedFunctions.h"
#include "norix60/Model.h"
#include "support/NumericLocale.h"
#include "tervex/TvxString.h"

using norix_api::String;
using norix_api::Transf;
using norix_api::Vector;

using testsupport::NumericLocale;

TEST(ParseDoubleStrict, AcceptsOnlyAWholeNumber)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Leading blanks, a plus sign and hexadecimal are taken as strtod takes them, but anything
    // after the number refuses the text, even one blank. Values too large or too small for a
    // double, 1e999 and 1e-400, are refused too.
    const Case cases[] = {
        {"1.5", true, 1.5},     {" 2", true, 2},      {"-0.25e2", true, -25}, {"1,5", false, 0},
        {"2 ", false, 0},       {"", false, 0},       {"abc", false, 0},      {"1e999", false, 0},
        {"1e-400", false, 0},   {"3.0mm", false, 0},  {"+7", true, 7},        {"0x10", true, 16},
    };
    for (const Case& c : cases) {
        // The start value 99 shows that a refused text still writes the output: it is set to 0, so
        // a caller cannot count on its old value surviving.
        double out = 99;
        EXPECT_EQ(morvane::ParseDoubleStrict(c.text, out), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(out, c.value) << c.text;
    }
    // An embedded terminator is trailing text too.
    double out = 99;
    // The length 3 is given explicitly, so the string holds "4", a terminator and "5". A parser
    // that worked on the C string alone would accept it as 4.
    EXPECT_FALSE(morvane::ParseDoubleStrict(String(std::u16string(u"4\0" u"5", 3)), out));
}

TEST(ParseDoubleStrict, UsesTheCLocaleAndRestoresTheCallers)
{
    // In this locale the decimal sign is a comma, so a parser that followed the caller's locale
    // would refuse "1.5" and accept "1,5".
    NumericLocale german("de_DE.ISO-8859-1");
    if (!german.Ok()) GTEST_SKIP() << "locale de_DE.ISO-8859-1 is not installed (scripts/setup.sh)";
    // The name is copied, since later setlocale calls may overwrite the buffer it points to.
    // LC_ALL is compared so that a change left behind in any category shows.
    std::string before = std::setlocale(LC_ALL, nullptr);
    double out = 0;
    EXPECT_TRUE(morvane::ParseDoubleStrict("1.5", out));
    EXPECT_DOUBLE_EQ(out, 1.5);
    EXPECT_FALSE(morvane::ParseDoubleStrict("1,5", out));
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    {
        // The scope holds the C locale only while it lives; the check after the closing brace
        // proves that its destructor puts the caller's locale back.
        morvane::CLocaleScope scope;
        EXPECT_TRUE(scope.Applied());
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
}

TEST(ScaleNumericText, RescalesOnlyTextsWrittenWithSixDecimals)
{
    struct Case {
        const char* text;
        double scale;
        const char* result;
    };
    // A text is rescaled only if it is a number with exactly six decimals and nothing after it,
    // and it is written back in that form: 25.400000 * 0.5 gives 12.700000. "25.4" and "1.000000
    // mm" come back as they are.
    const Case cases[] = {
        {"25.400000", 0.5, "12.700000"}, {"25.4", 0.5, "25.4"},   {"0.000000", 2, "0.000000"},
        {"", 2, ""},                     {"abc", 2, "abc"},        {"-1.000000", 1000, "-1000.000000"},
        {"1.000000 mm", 2, "1.000000 mm"},
    };
    for (const Case& c : cases) EXPECT_EQ(morvane::ScaleNumericText(c.text, c.scale).ToUtf8(), c.result) << c.text;
}

TEST(Quaternions, AxisAngleAndMatrix)
{
    double q[4];
    // The order is w, x, y, z and the angle is in degrees. The axis is normalised first: half of
    // 90 degrees gives cos 45 = sin 45 = 0.7071 for w and z, whereas the raw length 2 would make z
    // 1.4142.
    morvane::AxisAngleToQuaternion(q, Vector(0, 0, 2), 90);
    EXPECT_NEAR(q[0], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(q[1], 0, 1e-12);
    EXPECT_NEAR(q[2], 0, 1e-12);
    EXPECT_NEAR(q[3], std::sqrt(0.5), 1e-12);

    // Normalising must not divide by the zero length, or the components would be NaN. Only w = cos
    // 90, about 0, comes from the angle, so the result is no unit quaternion.
    morvane::AxisAngleToQuaternion(q, Vector(0, 0, 0), 180);  // a zero axis stays zero
    EXPECT_NEAR(q[0], 0, 1e-12);
    EXPECT_EQ(q[1], 0);
    EXPECT_EQ(q[3], 0);

    // The rows as the writers expect them: row 0 = (2(w^2+x^2-1/2), 2(xy+wz), 2(xz-wy), 0).
    const double r[4] = {1, 2, 3, 4};
    // The quaternion is deliberately not of unit length, so normalising it on the way would show.
    // Its distinct components also expose a transposed matrix: row 0, column 1 is 2 * (6 + 4) =
    // 20, but row 1, column 0 is 2 * (6 - 4) = 4.
    Transf t;
    morvane::QuaternionToTransf(r, t);
    const double expected[16] = {2 * (1 + 4 - 0.5), 2 * (6 + 4),       2 * (8 - 3),       0,
                                 2 * (6 - 4),       2 * (1 + 9 - 0.5), 2 * (12 + 2),      0,
                                 2 * (8 + 3),       2 * (12 - 2),      2 * (1 + 16 - 0.5), 0,
                                 0,                 0,                 0,                 1};
    for (int i = 0; i < 16; ++i) EXPECT_DOUBLE_EQ(t.At(i / 4, i % 4), expected[i]) << i;
}

TEST(Vectors, PerpendicularCrossScaleAndEquality)
{
    struct Case {
        double p0[3], p1[3];
        Vector expected;
    };
    // The expected vector is (p0 - p1) x auxiliary axis, brought to length 1. In the second row
    // (2, 0, 0) x (0, 1, 0) = (0, 0, 2), which gives (0, 0, 1). Coincident points have no
    // direction and get the fixed vector (0, 1, 0).
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, -1}, Vector(0, 1, 0)},   // auxiliary axis (1, 0, 0)
        {{2, 0, 0}, {0, 0, 0}, Vector(0, 0, 1)},    // auxiliary axis (0, 1, 0)
        {{0, 3, 0}, {0, 0, 0}, Vector(0, 0, 1)},    // auxiliary axis (-1, 0, 0)
        {{1, 1, 1}, {1, 1, 1}, Vector(0, 1, 0)},    // coincident points
    };
    for (const Case& c : cases) {
        Vector out;
        morvane::PerpendicularUnitVector(c.p0, c.p1, out);
        EXPECT_NEAR(out.x, c.expected.x, 1e-12);
        EXPECT_NEAR(out.y, c.expected.y, 1e-12);
        EXPECT_NEAR(out.z, c.expected.z, 1e-12);
    }
    Vector oblique;
    const double a[3] = {1, 2, 3}, b[3] = {-2, 0.5, 1};
    // For an oblique direction only the properties are checked, unit length and a right angle to a
    // - b = (3, 1.5, 2), as many vectors satisfy them.
    morvane::PerpendicularUnitVector(a, b, oblique);
    EXPECT_NEAR(oblique.Length(), 1, 1e-12);
    EXPECT_NEAR(oblique.Dot(Vector(3, 1.5, 2)), 0, 1e-12);

    double c[3];
    morvane::CrossProduct3(a, b, c);
    EXPECT_EQ(Vector(c[0], c[1], c[2]), Vector(1, 2, 3).Cross(Vector(-2, 0.5, 1)));
    double v[3] = {1, 2, 3};
    // Input and output may be the same array, so no component may be stored before all are
    // computed. The result is (0.5, -7, 4.5); with x stored too early, y would become 3 * -2 - 0.5
    // * 1 = -6.5.
    morvane::CrossProduct3(v, b, v);  // in place
    EXPECT_EQ(Vector(v[0], v[1], v[2]), Vector(1, 2, 3).Cross(Vector(-2, 0.5, 1)));
    morvane::ScaleVector3(a, -2, c);
    EXPECT_EQ(Vector(c[0], c[1], c[2]), Vector(-2, -4, -6));

    // The tolerance lies between 5e-9 and 2e-8. The second elements of x and z differ by more than
    // that, so those arrays are equal only when the count stops at the first element. Two null
    // arrays are equal, one null array is not.
    const double x[3] = {1, 2, 3}, y[3] = {1, 2 + 5e-9, 3}, z[3] = {1, 2 + 2e-8, 3};
    EXPECT_TRUE(morvane::DoubleArraysEqual(nullptr, nullptr, 3));
    EXPECT_FALSE(morvane::DoubleArraysEqual(x, nullptr, 3));
    EXPECT_TRUE(morvane::DoubleArraysEqual(x, y, 3));
    EXPECT_FALSE(morvane::DoubleArraysEqual(x, z, 3));
    EXPECT_TRUE(morvane::DoubleArraysEqual(x, z, 1));
}

TEST(MapPmiClassName, BothWays)
{
    struct Case {
        const char* name;
        bool fromDocument;
        int code;
        const char* other;
    };
    // The mapping does not always lead back: the document's "Point" becomes "ReferencePoint", but
    // "ReferencePoint" becomes "RefPoint", because the first matching row wins.
    const Case cases[] = {
        {"ReferencePoint", false, 154, "RefPoint"},  // the first of its two rows
        {"Point", true, 154, "ReferencePoint"},
        {"Folder", true, 152, "ViewSet"},
        {"ViewSet", false, 152, "Folder"},
        {"ProductView", true, 148, "ModelView"},
        {"Line", true, 155, "ReferenceAxis"},
        {"Ann3DeMarking", true, 147, "eMarking"},
        {"Centerline", false, 160, "Centerline"},
        {"CoordinateSystem", true, 157, "CoordinateSystem"},
        {"ModelView", true, 0, "unchanged"},  // a toolkit name is no document name
        {"Folder", false, 0, "unchanged"},
        {"note", true, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        // A name that is not found returns 0 and leaves the output text alone, so callers must
        // look at the code before they use the text.
        String other("unchanged");
        EXPECT_EQ(morvane::MapPmiClassName(c.name, other, c.fromDocument), c.code) << c.name;
        EXPECT_EQ(other.ToUtf8(), c.other) << c.name;
    }
}

TEST(UnitScale, UnitsPerMetre)
{
    // Code 0 and codes outside the table, such as 12 and -3, give the scale 1 with an empty
    // result, the same as code 5, the metre itself.
    const std::pair<int, double> cases[] = {
        {0, 1.0},        {1, 1e6},   {2, 1000},    {3, 100},   {4, 10},   {5, 1},
        {6, 0.001},      {7, 1 / 0.0254},          {8, 1 / 0.3048},       {9, 1 / 0.9144},
        {10, 1 / 1609.344},          {11, 1 / 0.0000254},                 {12, 1.0}, {-3, 1.0},
    };
    for (auto [code, expected] : cases) {
        double scale = -1;
        norix_api::Result r = morvane::UnitScale(code, scale);
        EXPECT_TRUE(r.IsEmpty());
        // The tolerance is relative, since the scales run from below 0.001 to 1e6.
        EXPECT_NEAR(scale, expected, expected * 1e-15) << code;
    }
    double scale = 0;
    morvane::UnitScale(2, scale);
    // The scale multiplies a length in metres: 0.025 m * 1000 = 25 mm.
    EXPECT_DOUBLE_EQ(0.025 * scale, 25);
}

TEST(OutlineNameToEnum, ToolkitNamesThenTheSdksTexts)
{
    // Both kinds of name are matched with their letter case, so "rectangle" is unknown although
    // "RECTANGLE" is a box. Unknown and empty names give the unset value, not an error.
    const std::pair<const char*, norix60::eAnn3DOutlineEnumValue> cases[] = {
        {"RECTANGLE", norix60::eAnn3DOutlineEnumBox},
        {"FIX_TRIANGLE", norix60::eAnn3DOutlineEnumTriangle},
        {"TRIANGLE", norix60::eAnn3DOutlineEnumTriangle},
        {"RIGHT_OBLONG", norix60::eAnn3DOutlineEnumOblongRight},
        {"BOTH_FLAG", norix60::eAnn3DOutlineEnumFlagBoth},
        {"UNDERLINED", norix60::eAnn3DOutlineEnumUnderline},
        {"scoredCircle", norix60::eAnn3DOutlineEnumScoredCircle},  // the SDK's own text
        {"rectangle", norix60::eAnn3DOutlineEnumUnset},
        {"", norix60::eAnn3DOutlineEnumUnset},
    };
    for (auto [name, value] : cases)
        EXPECT_EQ(static_cast<int>(morvane::OutlineNameToEnum(TvxString(name))), value) << name;
}

TEST(IsInstanceOrProductInstance, OnlyTheTwoInstanceClasses)
{
    // The objects are held by their base class, so the answer has to come from the dynamic type.
    // InstanceGraph must be refused despite its name, and null is a plain no.
    std::unique_ptr<norix_api::Object> instance(new norix60::Instance());
    std::unique_ptr<norix_api::Object> productInstance(new norix60::ProductInstance());
    std::unique_ptr<norix_api::Object> part(new norix60::ProductRevisionView());
    std::unique_ptr<norix_api::Object> graph(new norix60::InstanceGraph());
    EXPECT_TRUE(morvane::IsInstanceOrProductInstance(instance.get()));
    EXPECT_TRUE(morvane::IsInstanceOrProductInstance(productInstance.get()));
    EXPECT_FALSE(morvane::IsInstanceOrProductInstance(part.get()));
    EXPECT_FALSE(morvane::IsInstanceOrProductInstance(graph.get()));
    EXPECT_FALSE(morvane::IsInstanceOrProductInstance(nullptr));
}
