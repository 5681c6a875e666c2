// Rich text: text runs and symbol items with their decorations, lines, the three
// ways lines begin, boxes, and blocks set between two bounds.

#include <optional>

#include "Strokes.h"
#include "norix60/Model.h"
#include "stroking/RichText.h"
#include "stroking/TextStroking.h"

namespace {

using namespace strokes;
using morvane::StrokeRichText;
using morvane::TextBlockBounds;
using morvane::TextMetrics;
using norix_api::Array;
using norix_api::String;

struct Item {
    std::optional<const char16_t*> text;  // none: a symbol item
    const char* symbol = "";
    const char* underline = nullptr;
};

// The items of a text, kept by it.
class Items {
public:
    Items(std::initializer_list<Item> items)
    {
        for (const Item& i : items) {
            norix60::Ann3DTextItem* item = text_.AddItem();
            if (i.text) item->SetContent(String(*i.text));
            else if (*i.symbol) item->SetAttributeValue("symbol", i.symbol);
            if (i.underline) item->SetAttributeValue("underline", i.underline);
        }
        items_ = text_.GetItems();
    }
    const Array<norix60::Ann3DTextItem*>* Get() const { return &items_; }

private:
    norix60::Ann3DText text_;
    Array<norix60::Ann3DTextItem*> items_;
};

struct Drawn : Lists {
    int lineCount = -1;
    float maxPenX = -1.0f;
    Array<float> lineStarts;
};

// The items drawn from pen x, in a unit cell on line y, with the line starts given
// (null: none).
Drawn Draw(const Items& items, float penX = 0.0f, Array<float>* lineStarts = nullptr, float penY = 0.0f,
           const TextMetrics& metrics = TextMetrics())
{
    Drawn d;
    d.pen = penX;
    EXPECT_EQ(StrokeRichText(&metrics, lineStarts, items.Get(), &d.pen, 1.0f, 1.0f, &d.lineCount, &d.maxPenX,
                             &d.breaks, &d.points, penY),
              1);
    if (lineStarts) d.lineStarts = *lineStarts;
    return d;
}

// A text as plain text draws it, from pen x on line y.
Lists Plain(const char16_t* text, float penX = 0.0f, float penY = 0.0f)
{
    TextMetrics metrics;
    Lists lists;
    lists.breaks.Append(0);
    lists.pen = penX;
    morvane::StrokeString(&metrics, 1, &lists.pen, 1.0f, 1.0f, text, &lists.breaks, &lists.points, penY, 1.0f, 0.0f,
                          0.0f);
    return lists;
}

// The strokes after the first count.
Glyph After(const Lists& lists, size_t count)
{
    Glyph strokes = lists.Strokes();
    return Glyph(strokes.begin() + static_cast<long>(std::min(count, strokes.size())), strokes.end());
}

TEST(RichText, TextRunDecorations)
{
    const Lists ab = Plain(u"AB");
    const float end = ab.pen;
    struct Case {
        const char* underline;
        Glyph rules;
    };
    const Case cases[] = {
        {"under", {{{0.0f, -0.1f}, {end, -0.1f}}}},
        {"middle", {{{0.0f, 0.5f}, {end, 0.5f}}}},
        {"MiDDle", {{{0.0f, 0.5f}, {end, 0.5f}}}},
        {"Under", {}},
        {"over", {}},  // no line over a text run
        {"unset", {}},
        {"", {}},
        {"strikeThrough", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.underline);
        Drawn d = Draw(Items{{u"AB", "", c.underline}});
        const Glyph drawn = d.Strokes();
        const size_t glyphs = ab.breaks.Count() - 1;
        ASSERT_GE(drawn.size(), glyphs);
        ExpectSameGlyph(Glyph(drawn.begin(), drawn.begin() + static_cast<long>(glyphs)), ab.Strokes());
        ExpectSameGlyph(After(d, glyphs), c.rules, 1e-6f);
        EXPECT_EQ(d.pen, end);
        EXPECT_EQ(d.lineCount, 1);
    }
}

TEST(RichText, SymbolItemsAndTheirLines)
{
    // Symbols by name, with the line under or over them from where they start.
    const Lists a = Plain(u"A");
    struct Case {
        const char* symbol;
        const char* underline;
        Glyph lines;
    };
    const float p = a.pen;
    const Case cases[] = {
        {"diameter", nullptr, {}},
        {"diameter", "under", {{{p - 0.15f, -0.25f}, {p + 1.2f, -0.25f}}}},
        {"position", "over", {{{p - 0.15f, 1.2f}, {p + 1.2f, 1.2f}}}},
        {"position", "middle", {}},
        {"MMC", nullptr, {}},  // a circle and the M
        {"ohm", "under", {{{p - 0.15f, -0.25f}, {p + 1.2f, -0.25f}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " " + (c.underline ? c.underline : ""));
        Drawn d = Draw(Items{{u"A"}, {{}, c.symbol, c.underline}});
        // What the symbol draws, as the symbol routes draw it.
        Lists symbol = a;
        String name(c.symbol);
        int fontStyle = 1, glyphIndex = 0;
        morvane::SymbolNameToGlyph(name, &fontStyle, &glyphIndex);
        TextMetrics metrics;
        if (glyphIndex != -1)
            morvane::StrokeBuiltinGlyph(&metrics, glyphIndex, fontStyle, &symbol.pen, 1, 1, &symbol.breaks,
                                        &symbol.points, 0, 1, 0, 0);
        else
            morvane::StrokeModifierSymbol(&metrics, name, &symbol.pen, 1, 1, &symbol.breaks, &symbol.points, 0, 1, 0,
                                          0);
        const size_t strokes = symbol.breaks.Count() - 1;
        ASSERT_GT(strokes, a.breaks.Count() - 1);
        Glyph drawn = d.Strokes();
        ASSERT_GE(drawn.size(), strokes);
        ExpectSameGlyph(Glyph(drawn.begin(), drawn.begin() + static_cast<long>(strokes)), symbol.Strokes(), 1e-6f);
        ExpectSameGlyph(After(d, strokes), c.lines, 1e-6f);
        EXPECT_FLOAT_EQ(d.pen, symbol.pen);  // the line does not move the pen
        EXPECT_EQ(d.lineCount, 1);           // the symbol counts no line
    }
}

TEST(RichText, SymbolsWithoutTextCountNoLine)
{
    Drawn symbols = Draw(Items{{{}, "position"}, {{}, "flatness", "under"}});
    EXPECT_EQ(symbols.lineCount, 0);
    EXPECT_GT(symbols.PointCount(), 0u);

    // An unknown name is the blank: the pen moves, nothing is drawn.
    Drawn unknown = Draw(Items{{{}, "Position"}});
    EXPECT_EQ(unknown.breaks, (Array<int>{0}));
    EXPECT_FLOAT_EQ(unknown.pen, 1.0f);

    // An item with neither text nor symbol draws nothing, not even its line.
    Drawn empty = Draw(Items{{{}, "", "under"}});
    EXPECT_EQ(empty.breaks, (Array<int>{0}));
    EXPECT_EQ(empty.pen, 0.0f);
    EXPECT_EQ(empty.lineCount, 0);

    // Empty text counts a line and draws nothing.
    Drawn emptyText = Draw(Items{{u""}});
    EXPECT_EQ(emptyText.lineCount, 1);
    EXPECT_EQ(emptyText.breaks, (Array<int>{0}));
}

TEST(RichText, TheDocumentsTextSymbolsDrawTheirSigns)
{
    // Where a document's text symbol is named otherwise than in the symbol vocabulary,
    // it draws what the vocabulary's name, or the sign's own character, draws.
    const struct {
        const char* symbol;
        Item same;
    } cases[] = {
        {"mmc", {{}, "MMC"}},
        {"lmc", {{}, "LMC"}},
        {"rfs", {{}, "RFS"}},
        {"plusMinus", {{}, "plus-minus"}},
        {"projectedTolerance", {{}, "projectedZone"}},
        {"tangentPlane", {{}, "tangent"}},
        {"triangle", {{}, "upTriangle"}},
        {"radius", {{}, "radial"}},
        {"lessThanOrEqual", {u"\u2264"}},
        {"greaterThanOrEqual", {u"\u2265"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.symbol);
        const Drawn document = Draw(Items{{{}, c.symbol}});
        const Drawn same = Draw(Items{c.same});
        EXPECT_GT(document.PointCount(), 0u);
        ExpectSameGlyph(document.Strokes(), same.Strokes(), 1e-6f);
        EXPECT_FLOAT_EQ(document.pen, same.pen);
    }
}

TEST(RichText, LinesAndHowTheyBegin)
{
    const float a = Plain(u"A").pen;
    const float ab = Plain(u"AB").pen;
    struct Case {
        const char* name;
        Items items;
        std::optional<Array<float>> starts;  // none: no line starts
        float penX;
        int lineCount;
        float maxPenX;
        float pen;
        Array<float> startsAfter;
    };
    Case cases[] = {
        {"no item", Items{}, Array<float>{}, 2.0f, 0, 2.0f, 2.0f, {2.0f}},
        {"no item, pen left of 0", Items{}, std::nullopt, -1.0f, 0, 0.0f, -1.0f, {}},
        {"two lines", Items{{u"AB\nA"}}, Array<float>{}, 0.0f, 2, ab, a, {ab, a}},
        {"a last empty line", Items{{u"A\n"}}, Array<float>{}, 0.5f, 2, 0.5f + a, 0.5f, {0.5f + a, 0.5f}},
        {"lines over two items", Items{{u"A\n"}, {u"AB"}}, Array<float>{}, 0.0f, 2, ab, ab, {a, ab}},
        {"lines begin where given", Items{{u"AB\nA"}}, Array<float>{3.0f, 7.0f}, 0.0f, 2, 7.0f + a, 7.0f + a,
         {3.0f, 7.0f}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drawn d = Draw(c.items, c.penX, c.starts ? &*c.starts : nullptr);
        EXPECT_EQ(d.lineCount, c.lineCount);
        EXPECT_FLOAT_EQ(d.maxPenX, c.maxPenX);
        EXPECT_FLOAT_EQ(d.pen, c.pen);
        EXPECT_EQ(d.lineStarts, c.startsAfter);
        EXPECT_FALSE(d.breaks.IsEmpty());
    }

    // Each line lies a line spacing below the one before, starting at its start.
    TextMetrics metrics;
    metrics.lineSpacing = 2.0;
    Array<float> starts{3.0f, 7.0f};
    Drawn placed = Draw(Items{{u"A\nB"}}, 0.0f, &starts, 1.0f, metrics);
    Lists expected = Plain(u"A", 3.0f, 1.0f);
    Lists b = Plain(u"B", 7.0f, -1.0f);
    ExpectSameGlyph(placed.Strokes(), [&] {
        Glyph g = expected.Strokes();
        for (const Points& s : b.Strokes()) g.push_back(s);
        return g;
    }());
}

TEST(RichText, UnderlinesFollowEachLine)
{
    // One rule per line that holds text; none under the empty line between.
    const float ab = Plain(u"AB").pen;
    const float c = Plain(u"C").pen;
    Drawn d = Draw(Items{{u"AB\n\nC", "", "under"}});
    const size_t glyphStrokes = Plain(u"ABC").breaks.Count() - 1;
    Glyph strokes = d.Strokes();
    ASSERT_EQ(strokes.size(), glyphStrokes + 2);
    ExpectSameGlyph({strokes[Plain(u"AB").breaks.Count() - 1]}, {{{0.0f, -0.1f}, {ab, -0.1f}}}, 1e-6f);
    ExpectSameGlyph({strokes.back()}, {{{0.0f, -3.1f}, {c, -3.1f}}}, 1e-6f);
    EXPECT_EQ(d.lineCount, 3);
}

TEST(RichText, VerticalBarIsDrawnFromStyleSix)
{
    Drawn d = Draw(Items{{u"|"}});
    Lists bar;
    bar.breaks.Append(0);
    TextMetrics metrics;
    morvane::StrokeBuiltinGlyph(&metrics, 92, 6, &bar.pen, 1, 1, &bar.breaks, &bar.points, 0, 1, 0, 0);
    EXPECT_EQ(d.points, bar.points);
    EXPECT_NE(d.points, Plain(u"|").points);  // plain text draws font 1's diameter sign there
}

TEST(RichText, Boxes)
{
    auto box = [](float left, float right, float y) {
        return Points{{left + 0.05f, y - 0.25f}, {left - 0.25f, y - 0.25f}, {left - 0.25f, y + 1.2f},
                      {right + 0.25f, y + 1.2f}, {right + 0.25f, y - 0.25f}, {left + 0.05f, y - 0.25f}};
    };
    const float a = Plain(u"A").pen;
    {
        SCOPED_TRACE("from begin to end");
        Drawn d = Draw(Items{{u"A"}, {u"A", "", "borderBegin"}, {u"A", "", "borderEnd"}}, 0.0f, nullptr, 1.0f);
        Glyph strokes = d.Strokes();
        ExpectSameGlyph({strokes.back()}, {box(a, 3 * a, 1.0f)}, 1e-6f);
    }
    {
        // An end without a begin boxes from the start of the walk; a second one from 0.
        SCOPED_TRACE("ends alone");
        Drawn d = Draw(Items{{u"A", "", "borderEnd"}, {u"A", "", "borderEnd"}}, 2.0f);
        Glyph strokes = d.Strokes();
        ASSERT_EQ(strokes.size(), 8u);
        ExpectSameGlyph({strokes[3]}, {box(2.0f, 2.0f + a, 0.0f)}, 1e-6f);
        ExpectSameGlyph({strokes[7]}, {box(0.0f, 2.0f + 2 * a, 0.0f)}, 1e-6f);
    }
    {
        // The right side stands at least past the start of the walk; a box over lines
        // stays on the line of its begin.
        SCOPED_TRACE("over lines");
        Drawn d = Draw(Items{{u"A\nA", "", "borderBegin"}, {{}, "", "borderEnd"}}, 5.0f);
        ExpectSameGlyph({d.Strokes().back()}, {box(5.0f, 5.0f + a, 0.0f)}, 1e-6f);
    }
    {
        // Lines that begin left of the walk's start: the first box still reaches past
        // the start, the next one only past the pen.
        SCOPED_TRACE("lines begun further left");
        Array<float> starts{5.0f, 1.0f};
        Drawn d = Draw(Items{{u"A\nA", "", "borderEnd"}, {u"A", "", "borderEnd"}}, 0.0f, &starts);
        Glyph strokes = d.Strokes();
        ASSERT_EQ(strokes.size(), 11u);
        ExpectSameGlyph({strokes[6]}, {box(5.0f, 5.0f, 0.0f)}, 1e-6f);
        ExpectSameGlyph({strokes[10]}, {box(0.0f, 1.0f + 2 * a, 0.0f)}, 1e-6f);
    }
    {
        SCOPED_TRACE("in a cell of its own size");
        Items items{{{}, "position", "borderBegin"}, {{}, "", "borderEnd"}};
        TextMetrics metrics;
        Drawn d;
        StrokeRichText(&metrics, nullptr, items.Get(), &d.pen, 3.0f, 2.0f, &d.lineCount, &d.maxPenX, &d.breaks,
                       &d.points, 1.0f);
        Points expected = box(0.0f, d.pen, 1.0f);
        for (auto& [x, y] : expected) x *= 2.0f, y *= 3.0f;
        ExpectSameGlyph({d.Strokes().back()}, {expected}, 1e-5f);
    }
}

TEST(RichText, BlocksAreSetBetweenTheirBounds)
{
    const float ab = Plain(u"AB").pen;
    const float a = Plain(u"A").pen;
    struct Case {
        const char* name;
        TextBlockBounds bounds;
        float firstStart, secondStart;
        float left, right;
    };
    const Case cases[] = {
        {"left", {0.0f, 10.0f, 0}, 0.0f, 0.0f, 0.0f, 10.0f},
        {"other values are left", {1.0f, 10.0f, 7}, 1.0f, 1.0f, 1.0f, 10.0f},
        {"centred", {0.0f, 10.0f, 1}, (10.0f - ab) / 2, (10.0f - a) / 2, 0.0f, 10.0f},
        {"right", {0.0f, 10.0f, 2}, 10.0f - ab, 10.0f - a, 0.0f, 10.0f},
        // Bounds narrower than a line widen to hold it.
        {"centred, narrow", {0.0f, 1.0f, 1}, (1.0f - ab) / 2, (1.0f - a) / 2, (1.0f - ab) / 2, (1.0f + ab) / 2},
        {"right, narrow", {0.0f, 1.0f, 2}, 1.0f - ab, 1.0f - a, 1.0f - ab, 1.0f},
        {"left, narrow", {0.0f, 1.0f, 0}, 0.0f, 0.0f, 0.0f, ab},
    };
    Items items{{u"AB\nA"}};
    TextMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextBlockBounds bounds = c.bounds;
        Drawn d;
        morvane::StrokeTextBlock(&metrics, &bounds, items.Get(), &d.pen, 1.0f, 1.0f, &d.lineCount, &d.maxPenX,
                                 &d.breaks, &d.points, 0.0f);
        Lists expected = Plain(u"AB", c.firstStart);
        Lists second = Plain(u"A", c.secondStart, -1.5f);
        Glyph lines = expected.Strokes();
        for (const Points& s : second.Strokes()) lines.push_back(s);
        ExpectSameGlyph(d.Strokes(), lines, 1e-5f);
        EXPECT_FLOAT_EQ(bounds.left, c.left);
        EXPECT_FLOAT_EQ(bounds.right, c.right);
        EXPECT_FLOAT_EQ(d.maxPenX, c.right - c.left);
        EXPECT_EQ(d.lineCount, 2);
    }
}

}  // namespace
