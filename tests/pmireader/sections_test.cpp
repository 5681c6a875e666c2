// Sections, crosshatches, cutting-plane symbols, edge conditions and tables read from
// JT files built with the toolkit stand-in: what another writer may leave out or give in
// attribute properties, codes outside their tables, and a section that names a symbol
// the part holds further on.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/Elements.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

class PmiSectionsRead : public PmiRoundTrip {
protected:
    // The document read from a millimetre part that build fills.
    norix60::Document* Read(const std::function<void(TvxPart*)>& build)
    {
        {
            TvxEntityPtr<TvxUnitHierarchy> part(Part("Part", 2));
            build(static_cast<TvxPart*>(part.get()));
            written_ = SaveTree(part.get(), dir_, "pmi.jt");
        }
        return ReadBack();
    }
    template <class T>
    static T* Make(TvxPart* part, int id)
    {
        auto* entity = static_cast<T*>(TvxEntityFactory::createPMI(T::classTypeID(), part));
        entity->setId(id);
        return entity;
    }
    // The definitions of the class as DescribeElement gives them.
    static std::string Definitions(norix60::Document* document, const char* className)
    {
        std::string out;
        for (const ReadAnnotation& a : Annotations(document, className))
            out += RoundedNumbers(DescribeElement(a.definition));
        return out;
    }
};

}  // namespace

// A pattern object of its own is the crosshatch's whole value; without one, the
// attribute properties give it, the spacing a length in the part's units like the pattern's.
TEST_F(PmiSectionsRead, CrosshatchesTakeTheirPatternObjectOrElseTheirProperties)
{
    norix60::Document* document = Read([](TvxPart* part) {
        auto* typed = Make<TvxPMICrosshatch>(part, 1);
        TvxPMICrosshatchPattern* pattern = typed->addPattern();
        pattern->setPattern(7, 0);
        pattern->setSpacing(2, 1);
        typed->addAttrProperty("rotate", "1", 0);
        typed->addAttrProperty("spacing", "9", 0);
        struct Case {
            const char* pattern;
            const char* rotate;
        };
        int id = 1;
        for (const Case& c : {Case{"glass", "0"}, Case{"Glass", "yes"}, Case{"lead", "true"}}) {
            auto* named = Make<TvxPMICrosshatch>(part, ++id);
            named->addAttrProperty("pattern", c.pattern, 0);
            named->addAttrProperty("rotate", c.rotate, 0);
            named->addAttrProperty("spacing", "2", 0);
            named->addAttrProperty("angle", "0.25", 0);
        }
    });
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Definitions(document, "Crosshatch"),
              "Crosshatch pattern=iron spacing=0.002\n"
              "Crosshatch angle=0.25 pattern=glass rotate=false spacing=0.002\n"
              "Crosshatch angle=0.25 spacing=0.002\n"
              "Crosshatch angle=0.25 pattern=lead rotate=true spacing=0.002\n");
}

TEST_F(PmiSectionsRead, CuttingPlaneSymbolsOfEveryCutterAndCodesOutsideTheirTables)
{
    norix60::Document* document = Read([](TvxPart* part) {
        // Plane cutters without planes: one cutter of the symbol's own plane and side.
        auto* bare = Make<TvxPMICuttingPlaneSymbol>(part, 1);
        bare->setCuttingPlaneSymbol(0, 1);
        bare->setPlaneOrigin(1, 2, 3, 1);
        bare->setPlaneXAxis(1, 0, 0, 1);
        bare->setPlaneZAxis(0, 0, 1, 1);
        bare->setMaterialSide(1, 1);
        bare->setPlaneColour("red", 0);
        bare->setLineStyle(0, 0);
        bare->setStandard(7, 0);
        bare->setArrowPlacement1(9, 0);
        // A closed cutter whose constraint plane lacks its z axis.
        auto* closed = Make<TvxPMICuttingPlaneSymbol>(part, 2);
        closed->setCuttingPlaneSymbol(2, 1);
        closed->setPlaneOrigin(1, 0, 0, 1);
        closed->setPlaneXAxis(1, 0, 0, 1);
        closed->setClosedCutterAftDistance(50, 1);
        closed->setClosedCutterForeThroughAll(1, 1);
        closed->setPlaneColour("", 0);
        // A cutter code the reader does not know.
        Make<TvxPMICuttingPlaneSymbol>(part, 3)->setCuttingPlaneSymbol(5, 1);
    });
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Definitions(document, "CuttingPlaneSymbol"),
              "CuttingPlaneSymbol\n  Ann3DCPSPlaneCutter materialSide=1\n"
              "    Plane origin=0.001 0.002 0.003 xAxis=1 0 0 zAxis=0 0 1\n"
              "CuttingPlaneSymbol\n  Ann3DCPSClosedCutter aftDistance=0.05 foreThroughAll=true\n"
              "CuttingPlaneSymbol\n");
    for (const ReadAnnotation& a : Annotations(document, "CuttingPlaneSymbol")) {
        auto* display = dynamic_cast<norix60::CuttingPlaneSymbolDisplay*>(a.instance->ResolveDisplayURI());
        ASSERT_NE(display, nullptr);
        EXPECT_FALSE(display->HasPlaneColour());
        EXPECT_FALSE(display->HasLineStyle());
        EXPECT_FALSE(display->HasArrowPlacement1());
    }
}

// A section group reads the planes of its geometry type (a box six); a section that
// names a symbol further on in the part takes the symbol's definition when it comes.
TEST_F(PmiSectionsRead, SectionGroupsAndSectionsOfSymbolsReadLater)
{
    norix60::Document* document = Read([](TvxPart* part) {
        auto* box = Make<TvxPMISectionGroup>(part, 1);
        box->setGeometryType(1, 1);
        for (int i = 0; i < 7; ++i) {
            const double origin[3] = {double(i), 0, 0}, normal[3] = {1, 0, 0};
            box->addPlane(origin, normal, 1);
        }
        box->setCrosshatchColour("0x00ff0000", 1);  // blue
        box->setCrosshatchMethod(1, nullptr, 1);
        box->setCrosshatchParameters(3, 90, 1);
        box->setAssemblyCrosshatchMethod(7, 0);
        auto* later = Make<TvxPMISection>(part, 2);
        auto* symbol = Make<TvxPMICuttingPlaneSymbol>(part, 3);
        symbol->setName("A-A");
        later->setDerivesFromCuttingPlaneSymbol(symbol, 1);
    });
    ASSERT_NE(document, nullptr);
    std::string read;
    for (norix_api::Object* o : document->GetElementsByClass("Section")) {
        auto* section = dynamic_cast<norix60::Section*>(o);
        read += RoundedNumbers(DescribeElement(section));
        if (auto* geometry = dynamic_cast<norix60::ConstructionGeometry*>(section->ResolveGeometryURI()))
            read += std::to_string(geometry->NumberOfSurfaces()) + " planes\n";
        if (norix_api::Object* crosshatch = section->ResolveCrosshatchURI())
            read += RoundedNumbers(DescribeElement(crosshatch));
    }
    EXPECT_EQ(read,
              "Section crosshatchRef=->Crosshatch geometryRef=->ConstructionGeometry geometryType=box "
              "hatchColour=0 0 1 1\n  ApplicationRef application=Morvane label=id=1\n6 planes\n"
              "Crosshatch angle=1.570796 spacing=0.003\n"
              "Section geometryRef=->CuttingPlaneSymbol(A-A) geometryType=singlePlane\n"
              "  ApplicationRef application=Morvane label=id=2\n");
}

TEST_F(PmiSectionsRead, EdgeConditionTerminatorsOutsideTheirTableSetNothing)
{
    norix60::Document* document = Read([](TvxPart* part) {
        for (int code : {0, 3, 4}) Make<TvxPMIEdgeCondition>(part, code + 1)->setTerminator(code, 0);
    });
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Definitions(document, "EdgeCondition"),
              "EdgeCondition\nEdgeCondition terminator=arrowInternal\nEdgeCondition\n");
}

// A member display is made only for settings that say something; a value's list only
// for a list or enumeration type; a type code outside the table is unset.
TEST_F(PmiSectionsRead, TableMembersGetDisplaysOnlyForTheirSettings)
{
    norix60::Document* document = Read([](TvxPart* part) {
        auto* table = Make<TvxPMITable>(part, 1);
        table->setColumnCount(4, 0);
        TvxPMITableColumn* column = nullptr;
        table->addColumn(column);
        column->setTextColour("not a colour", 1);  // says nothing
        table->addColumn(column);
        column->setTextThickness(3, 1);  // kept, without a thickness
        table->addColumn(column);
        TvxPMIAnnotationOutline* outline = nullptr;
        column->addOutline(outline);
        outline->setType(0, 1);
        table->addColumn(column);
        column->setSymbolColour("not a colour", 1);  // kept, without a symbol colour
        TvxPMITableValue* value = nullptr;
        TvxPMITableListValue* item = nullptr;
        for (int type : {12, 6, 9}) {
            column->addColumnValue(value);
            value->setType(type, 1);
            for (const char* text : {"a", "b", "c"}) {
                value->addListValue(item);
                item->setValue(text, 0);
            }
        }
        column->addColumnValue(value);  // no type: no list
        value->addListValue(item);
    });
    ASSERT_NE(document, nullptr);
    std::string read;
    for (const ReadAnnotation& a : Annotations(document, "Ann3DTable")) {
        for (norix60::Ann3DTableColumn* column : dynamic_cast<norix60::Ann3DTable*>(a.definition)->GetColumns()) {
            read += DescribeElement(column);
            if (norix_api::Object* display = column->ResolveDisplayURI()) read += DescribeElement(display);
        }
    }
    EXPECT_EQ(read,
              "Ann3DTableColumn\n"
              "Ann3DTableColumn displayRef=->Ann3DTableDisplay\nAnn3DTableDisplay\n"
              "Ann3DTableColumn displayRef=->Ann3DTableDisplay\nAnn3DTableDisplay outlineRef=->AnnotationOutline\n"
              "Ann3DTableColumn displayRef=->Ann3DTableDisplay\n"
              "  UserValue type=unset\n  UserValue type=string\n"
              "  UserValue type=list\n    UserList\n      UserListElement value=a\n      UserListElement value=b\n"
              "      UserListElement value=c\n"
              "  UserValue\n"
              "Ann3DTableDisplay\n");
}
