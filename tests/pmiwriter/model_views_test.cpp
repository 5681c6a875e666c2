// Model views both ways: the camera, view port, display control, validation data and
// general attributes of a product view of usage modelView, written as a toolkit model
// view and read back as a product view; what they show of annotations, groups and
// parts; the design groups, containers, view sets and model-view lists that hold them;
// the validation properties of annotations.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/Outcome.h"
#include "support/PmiRoundTrip.h"

namespace {

using namespace testsupport;

// Six significant digits, enough to tell the values apart and few enough to hide rounding from
// unit conversion and trigonometry: 0.01 / tan(14 degrees) prints as 0.0401078. All expected
// camera texts rest on this precision.
std::string Number(double v)
{
    // The longest text "%.6g" gives for a finite double is of the form -1.23457e-308, 13
    // characters and the terminator, so 32 is ample.
    char text[32];
    // Negative zero compares equal to 0 and is replaced. A tiny negative value is not: -1e-17
    // would still print as such.
    std::snprintf(text, sizeof text, "%.6g", v == 0 ? 0.0 : v);  // no "-0"
    return text;
}

// Two forms because the toolkit hands out three separate doubles and the reader a Vector; both
// print alike, so written and read positions can be compared by eye.
std::string Xyz(double x, double y, double z) { return "(" + Number(x) + " " + Number(y) + " " + Number(z) + ")"; }
std::string Xyz(const norix_api::Vector& v) { return Xyz(v.x, v.y, v.z); }

// The separator depends on whether anything has been printed yet, so there is no leading blank,
// and an empty array gives "()".
std::string Numbers(const norix_api::Array<double>& values)
{
    std::string out;
    for (double v : values) out += (out.empty() ? "" : " ") + Number(v);
    return "(" + out + ")";
}

std::string Text(const TvxString& s) { return s.toUtf8(); }

// The errors of a result, "code text" each.
std::string Errors(const norix_api::Result& result)
{
    // One line for each error, in the order of the result; a result without errors gives an empty
    // text.
    std::string out;
    for (const norix_api::Error& e : result) out += std::to_string(e.code) + " " + e.message.ToUtf8() + "\n";
    return out;
}

// A written model view: name, id, camera and what else it was given, in the part's units.
std::string Describe(TvxPMIModelView* v)
{
    // Most getters tell by their result whether the view has the value, and what it does not have
    // leaves no trace in the text. An expected string therefore also checks that nothing else was
    // set. The variables are shared between the getters, so each value has to be printed before
    // the next call.
    std::string out;
    TvxString s, t, u, w;
    int n = 0, visibility = 0;
    if (v->getName(s)) out += Text(s);
    // The result is not looked at here: the id is printed for each view, starting from 0 if the
    // call leaves the variable alone.
    v->getId(n);
    out += " id=" + std::to_string(n);
    double x = 0, y = 0, z = 0, a = 0;
    // The number after the @ is the angle that carries the camera's up. In the fixture, looking
    // along (0 0 -1) at 0 reads back with up (0 1 0), and looking along (-1 0 0) at 90 with up (0
    // 0 1).
    if (v->getEyeDirection(x, y, z, a)) out += " direction=" + Xyz(x, y, z) + "@" + Number(a);
    if (v->getTargetPoint(x, y, z)) out += " target=" + Xyz(x, y, z);
    if (v->getEyePosition(x, y, z)) out += " eye=" + Xyz(x, y, z);
    // The kind of camera is kept as a named property of the entity rather than behind a getter of
    // its own. A view made from a view matrix has none, so this piece is missing from its text.
    if (v->getAttrProperty("ModelViewCameraType", s)) out += " camera=" + Text(s);
    if (v->getBackgroundColour(s, t, u, w)) out += " background=" + Text(s) + "," + Text(t) + "," + Text(u) + "," + Text(w);
    if (v->getStyle(n)) out += " style=" + std::to_string(n);
    if (v->getShadingStyle(n)) out += " shading=" + std::to_string(n);
    if (v->getEdgeColour(s, n)) out += " edge=" + Text(s) + "/" + std::to_string(n);
    if (v->getHiddenStyle(n)) out += " hidden=" + std::to_string(n);
    if (v->getHiddenColour(s)) out += " hiddenColour=" + Text(s);
    // The call also fills in a visibility, which is not compared; the text holds the behaviour
    // number alone.
    if (v->getViewBehavior(n, visibility)) out += " behaviour=" + std::to_string(n);
    if (v->getExploded(n)) out += " exploded=" + std::to_string(n);
    if (v->getTextReorientation(n)) out += " reorientation=" + std::to_string(n);
    if (v->getValidationString(s)) out += " string=" + Text(s);
    // Two kinds are asked for. On the way back the count of 13 is named "dimension" and that of 22
    // "note", as the read text of the same view shows. A count of 0 is still printed, since it is
    // a value and not an absence.
    for (int kind : {13, 22})
        if (v->getValidationCount(kind, n)) out += " count" + std::to_string(kind) + "=" + std::to_string(n);
    // Origins are asked under kind 0, which comes back as "associated" in the read document. The
    // positions are in the part's units, like the rest of this text.
    for (int i = 0; i < v->numValidationOrigins(0); ++i)
        if (v->getValidationOrigin(0, i, x, y, z)) out += " origin=" + Xyz(x, y, z);
    // Each validation point is a pair: the first three numbers are where it comes from, the last
    // three where it goes to. Both halves are lengths and scale with the part's unit.
    for (int i = 0; i < v->numValidationPoints(); ++i) {
        double f[3], g[3];
        if (v->getValidationPoint(i, f[0], f[1], f[2], g[0], g[1], g[2]))
            out += " point=" + Xyz(f[0], f[1], f[2]) + Xyz(g[0], g[1], g[2]);
    }
    // Title and value are compared; the other outputs are needed for the call alone. The aspect
    // ratio that the reversed orthographic camera adds shows up here too, next to the document's
    // own attributes.
    for (int i = 0; i < v->numGeneralAttributes(); ++i) {
        int measure = 0, type = 0, editable = 0, list = 0;
        if (v->getGeneralAttribute(i, s, t, u, w, measure, type, editable, list))
            out += " attribute=" + Text(s) + ":" + Text(t);
    }
    return out;
}

// The number asked for, 148, differs from the 98 by which associations name the same views, so the
// two cannot be swapped.
std::vector<TvxPMIModelView*> ModelViews(TvxUnitHierarchy* node)
{
    std::vector<TvxPMIModelView*> out;
    // A null node gives an empty list, so a failed cast or write shows up as a missing view in the
    // comparison instead of a crash.
    for (int i = 0; node && i < node->numPMIEntities(148); ++i)
        out.push_back(dynamic_cast<TvxPMIModelView*>(node->getPMIEntity(148, i)));
    return out;
}

// A read product view, positions in metres.
std::string Describe(norix60::ProductView* v)
{
    // The counterpart of the written description, with optional parts printed under the same rule:
    // absent values leave no text. There is no unit factor in its expected strings, because the
    // reader gives metres for parts in either unit.
    std::string out = v->GetName().ToUtf8();
    if (v->GetDefault()) out += " default";
    // The labels carry the view's JT id, such as "id=2", which is what tells two views of one name
    // apart.
    for (norix60::ApplicationRef* ref : v->GetApplicationRefs()) out += " " + ref->GetLabel().ToUtf8();
    // A reference that resolves to nothing or to another kind of object fails the cast, and the
    // view is then described without camera, port or background.
    if (auto* control = dynamic_cast<norix60::ViewControl*>(v->ResolveViewControlRef())) {
        if (norix60::Orthographic* o = control->GetOrthographic())
            out += " orthographic to=" + Xyz(o->GetViewTo()) + " up=" + Xyz(o->GetViewVertical()) +
                   " direction=" + Xyz(o->GetViewDirection());
        if (norix60::Perspective* p = control->GetPerspective())
            out += " perspective from=" + Xyz(p->GetViewFrom()) + " to=" + Xyz(p->GetViewTo()) +
                   " up=" + Xyz(p->GetViewVertical());
        // The port belongs to the view control and not to either camera. Its low corner is printed
        // before its high one, though the high one decides whether there is a port to print.
        if (norix60::ViewPort* port = control->GetViewPort()) {
            if (port->HasViewPortHigh())
                out += " port=" + Numbers(port->GetViewPortLow()) + Numbers(port->GetViewPortHigh());
            // The first corner stands for all four, printed bottom left, bottom right, top left,
            // top right. The written colour has red in its lowest byte: 0x00007fff is red 255,
            // green 127, blue 0, and comes back as (1 0.498039 0 1), where 127 / 255 is 0.498039
            // and the last number is the opacity.
            if (port->HasBottomLeftBackgroundColour())
                out += " background=" + Numbers(port->GetBottomLeftBackgroundColour()) +
                       Numbers(port->GetBottomRightBackgroundColour()) + Numbers(port->GetTopLeftBackgroundColour()) +
                       Numbers(port->GetTopRightBackgroundColour());
        }
    }
    if (auto* d = dynamic_cast<norix60::DisplayControl*>(v->ResolveDisplayControlRef())) {
        // The styles print by name, where the written view has numbers: style 3, shading 1 and
        // hidden 2 of the fixture come back as hiddenMarked, smooth and dashed.
        out += " display=" + d->GetDrawingStyle().ToString().ToUtf8() + "," + d->GetShadingStyle().ToString().ToUtf8() +
               "," + d->GetHiddenStyle().ToString().ToUtf8();
        if (d->HasEdgeColour()) out += " edge=" + Numbers(d->GetEdgeColour());
        if (d->HasHiddenColour()) out += " hiddenColour=" + Numbers(d->GetHiddenColour());
        // The single written behaviour number comes back as separate flags, printed here only when
        // set: 193 gives "camera,whole". The names differ from the getters' so that the text stays
        // short.
        if (norix60::ModelViewBehaviour* b = d->GetModelViewBehaviour())
            out += std::string(" behaviour=") + (b->GetApplyCamera() ? "camera," : "") +
                   (b->GetApplyPartVisibility() ? "parts," : "") + (b->GetApplyPMIVisibility() ? "pmi," : "") +
                   (b->GetHideOtherParts() ? "hideParts," : "") + (b->GetShowOtherParts() ? "showParts," : "") +
                   (b->GetHideOtherPMI() ? "hidePmi," : "") + (b->GetWholeModelScope() ? "whole" : "");
    }
    // Presence is asked before the value, so that an explicit false prints as 0 and can be told
    // from a view that says nothing. The first view of the fixture has reorientation=0 for this
    // purpose.
    if (v->HasExploded()) out += std::string(" exploded=") + (v->GetExploded() ? "1" : "0");
    if (v->HasTextReorientation()) out += std::string(" reorientation=") + (v->GetTextReorientation() ? "1" : "0");
    if (v->HasStringRep()) out += " string=" + v->GetStringRep().ToUtf8();
    // Attributes of other classes are passed over, since only general ones have the name and value
    // printed here.
    for (norix60::Attribute* a : v->GetAttributes())
        if (auto* g = dynamic_cast<norix60::GeneralAttribute*>(a))
            out += " attribute=" + g->GetName().ToUtf8() + ":" + g->GetValue().ToUtf8();
    return out;
}

// A unit of length as its metre's prefix ("milli metre").
std::string UnitOf(norix_api::Object* o)
{
    // Gives "?" for a missing object, for something that is no unit, and for a unit that does not
    // have exactly one metre. A millimetre prints as "milli metre" and a unit without a prefix as
    // "metre".
    auto* unit = dynamic_cast<norix60::Unit*>(o);
    if (!unit || unit->NumberOfMetres() != 1) return "?";
    norix60::Metre* metre = unit->GetMetre(0);
    return (metre->HasPrefix() ? metre->GetPrefix().ToString().ToUtf8() + " " : "") + "metre";
}

// The validation properties of the read document that name the object, one a line.
std::string ReadValidation(norix60::Document* document, norix_api::Object* owner)
{
    // Validation properties are not children of what they describe but point to it, so the whole
    // document is searched. The lines follow the document's order, which the expected texts depend
    // on.
    std::string out;
    for (norix_api::Object* o : document->GetElementsByClass("Property")) {
        auto* p = static_cast<norix60::Property*>(o);
        // A property may name several owners, and one of them being the object asked about is
        // enough. Owners are compared by address, so the object has to come from this same
        // document.
        bool owned = false;
        for (size_t i = 0; i < p->NumberOfOwnerURIs(); ++i) owned = owned || p->ResolveOwnerURI(i) == owner;
        if (!owned) continue;
        // Each property takes the first branch that fits it. Those of other classes, and a length
        // that has no value with a unit, add no line.
        if (auto* c = dynamic_cast<norix60::ValidationCount*>(p))
            out += "count " + c->GetCount().ToString().ToUtf8() + "=" + std::to_string(c->GetValue()) + "\n";
        else if (auto* origin = dynamic_cast<norix60::ValidationOrigin*>(p))
            out += "origin " + origin->GetValidation().ToString().ToUtf8() + Xyz(origin->GetOrigin()) + "\n";
        else if (auto* length = dynamic_cast<norix60::ValidationLength*>(p); length && length->GetValueWithUnit())
            out += "length " + length->GetValidation().ToString().ToUtf8() + " " +
                   Number(length->GetValueWithUnit()->GetValue()) + " " +
                   UnitOf(length->GetValueWithUnit()->ResolveUnitURI()) + "\n";
        else if (auto* centroid = dynamic_cast<norix60::ValidationCentroid*>(p))
            out += "centroid " + centroid->GetValidation().ToString().ToUtf8() + Xyz(centroid->GetValue()) + "\n";
        else if (auto* map = dynamic_cast<norix60::ValidationPointMap*>(p))
            for (norix60::ValidationPoint* point : map->GetPoints())
                out += "point " + Xyz(point->GetFrom()) + Xyz(point->GetTo()) + "\n";
    }
    return out;
}

std::vector<norix60::ProductView*> ReadModelViews(norix60::Document* document)
{
    // A null document gives an empty list. The order of the document is kept, and callers use it
    // when they take the first view.
    std::vector<norix60::ProductView*> out;
    if (!document) return out;
    for (norix_api::Object* o : document->GetElementsByClass("ProductView")) {
        auto* v = static_cast<norix60::ProductView*>(o);
        // Product views of any other usage are left out, so they can stand in a fixture without
        // changing the expected texts.
        if (v->GetUsage() == norix60::eProductViewUsageTypeModelView) out.push_back(v);
    }
    return out;
}

// The common ground of the tests below: the round trip of PmiRoundTrip with validation switched on
// for import, and a way to print the symbols that carry a part's placement.
class PmiModelViews : public PmiRoundTrip {
protected:
    void SetUp() override
    {
        // The base goes first, and the option is then set on the configuration it leaves behind.
        PmiRoundTrip::SetUp();
        // Set for the whole suite because validation properties are compared both on model views
        // and on annotations.
        configuration_.Set("adapters/JT/import/PMI/Validation", "TRUE");
    }

    // The "Part Transform" symbols of the node: id and matrix (rows in order) each.
    std::string PartTransforms(TvxUnitHierarchy* node)
    {
        // A symbol has to pass three tests: its class, its name and the presence of the matrix.
        // The matrix is written with the translation at the end of each row,
        // "0,-1,0,50,1,0,0,20,...", whereas the read transform of the same part is its transpose,
        // with the translation in the last four numbers.
        std::string out;
        for (const WrittenEntity& e : WrittenEntities(node)) {
            TvxString matrix;
            if (auto* s = dynamic_cast<TvxPMIUserDefinedSymbol*>(e.entity);
                s && e.name == "Part Transform" && s->getAttrProperty("TRANSFORMATION_MATRIX", matrix))
                out += std::to_string(e.id) + " " + RoundedNumbers(matrix.toUtf8()) + "\n";
        }
        return out;
    }
};

// One fixture of four views goes through both units: a fully furnished one, a perspective, a
// second view called Front, and one without a name. Written texts scale with the unit, read ones
// do not.
TEST_F(PmiModelViews, ModelViewsKeepTheirCameraDisplayAndValidationBothWays)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("views/views.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        // Turns the metres of the expected values into the part's units: a target at 0.01 is
        // written as 10 in a millimetre part and stays 0.01 in a metre part. Directions, angles
        // and colours are not multiplied.
        const double k = units == PartUnits::Millimetres ? 1000 : 1;
        std::string written;
        for (TvxPMIModelView* v : ModelViews(WrittenPart())) written += Describe(v) + "\n";
        // The view port's 0.02 high: an eye 0.01 / tan(14 degrees) from the target.
        EXPECT_EQ(written,
                  "Front id=0 direction=(0 0 -1)@0 target=" + Xyz(0.01 * k, 0, 0) + " eye=" +
                      Xyz(0.01 * k, 0, 0.0401078 * k) +
                      " camera=Orthographic background=0x00007fff,0x00ff0000,0x00ffffff,0x00000000 style=3 shading=1"
                      " edge=0x00007fff/0 hidden=2 hiddenColour=0x0000ff00 behaviour=193 exploded=1 reorientation=0"
                      " string=FRONT 1 count13=0 count22=1 origin=" +
                      Xyz(0.001 * k, 0.002 * k, 0.003 * k) + " point=" + Xyz(0.01 * k, 0, 0) +
                      Xyz(0.5 * k, 0.25 * k, 0) + " point=" + Xyz(0, 0.02 * k, 0) + Xyz(0.5 * k, 0.75 * k, 0) +
                      " attribute=Purpose:inspection\n"
                      "Iso id=1 direction=(-0.57735 -0.57735 -0.57735)@120 target=(0 0 0) eye=" +
                      Xyz(0.1 * k, 0.1 * k, 0.1 * k) + " camera=Perspective\n" +
                      "Front id=2 direction=(-1 0 0)@90 target=(0 0 0) eye=" + Xyz(0.25 * k, 0, 0) +
                      " camera=Orthographic\n"
                      " id=3 direction=(0 0 -1)@0 target=(0 0 0) eye=" + Xyz(0, 0, 0.2 * k) + "\n");
        // The part's default view is a reference to an entity rather than a flag on the view. It
        // names id 0, and on the read side the first view is the one marked "default".
        TvxPMIReference standard;
        ASSERT_TRUE(WrittenPart()->getDefaultModelView(standard));
        EXPECT_EQ(standard.getEntityId(), 0);

        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        // The third view shows the port relation backwards: its eye is 0.25 from the target, and
        // 0.25 times tan(14 degrees) is 0.062332, half the height of the port read. The last view
        // was written without name and camera type; being the fourth, it comes back as modelView4,
        // and as a perspective.
        std::string read;
        for (norix60::ProductView* v : ReadModelViews(document)) read += Describe(v) + "\n";
        EXPECT_EQ(read,
                  "Front default id=0 orthographic to=(0.01 0 0) up=(0 1 0) direction=(0 0 -1) port=(-0.01 -0.01)"
                  "(0.01 0.01) background=(1 0.498039 0 1)(0 0 1 1)(1 1 1 1)(0 0 0 1)"
                  " display=hiddenMarked,smooth,dashed edge=(1 0.498039 0 1) hiddenColour=(0 1 0 1)"
                  " behaviour=camera,whole exploded=1 reorientation=0 string=FRONT 1 attribute=Purpose:inspection\n"
                  // The camera's up is the vertical across its view direction.
                  "Iso id=1 perspective from=(0.1 0.1 0.1) to=(0 0 0) up=(-0.408248 -0.408248 0.816497)\n"
                  // A second view of the name is kept.
                  "Front id=2 orthographic to=(0 0 0) up=(0 0 1) direction=(-1 0 0) port=(-0.062332 -0.062332)"
                  "(0.062332 0.062332)\n"
                  "modelView4 id=3 perspective from=(0 0 0.2) to=(0 0 0) up=(0 1 0)\n");
        // Checked apart from the view's description because these properties stand elsewhere in
        // the document and point to the view. The order, counts, then origin, then points, is that
        // of the document.
        EXPECT_EQ(ReadValidation(document, ReadModelViews(document)[0]),
                  "count dimension=0\ncount note=1\norigin associated(0.001 0.002 0.003)\n"
                  "point (0.01 0 0)(0.5 0.25 0)\npoint (0 0.02 0)(0.5 0.75 0)\n");
    }
}

// The node's associations, one "kind first>second" each, ends as "type:id".
std::string Associations(TvxUnitHierarchy* node)
{
    // The kinds the tests meet: -1 ties a design group to an annotation and 40 a container to one;
    // 73 ties a group to a group inside it, or a view set to a view; 10 is something shown by a
    // view, 100 and 257 something suppressed or hidden in it; 11 ties a placement symbol to the
    // part it places.
    std::string out;
    for (int i = 0; node && i < node->numPMIAssociations(); ++i) {
        int kind = 0;
        TvxPMIReference first, second;
        if (!node->getPMIAssociation(i, kind, first, second)) continue;
        // A "/1" after the first end is the number of links on the way to it, so "40:1/1" is
        // annotation 1 inside a child and "40:1" one on the node itself. The links of the second
        // end are not printed. Type 98 is a model view, 55 a part, 31 a design group or a view
        // set; 99 is used for placement symbols and also for a composite frame.
        out += std::to_string(kind) + " " + std::to_string(first.getEntityType()) + ":" +
               std::to_string(first.getEntityId()) + (first.numLinks() ? "/" + std::to_string(first.numLinks()) : "") +
               ">" + std::to_string(second.getEntityType()) + ":" + std::to_string(second.getEntityId()) + "\n";
    }
    return out;
}

// The written entities of the folder classes (design groups, containers, view sets).
std::string Folders(TvxUnitHierarchy* node)
{
    // Prints type and id in the same "type:id" form as the ends of the associations, so that
    // "Holes 31:0" here can be followed to "31:0>40:1" there.
    std::string out;
    // Asking by the class id of the folder base brings its subclasses together in one list;
    // className tells them apart in the text.
    for (int i = 0; node && i < node->numPMIEntities(TvxPMIFolder::classTypeID()); ++i) {
        auto* folder = dynamic_cast<TvxPMIFolder*>(node->getPMIEntity(TvxPMIFolder::classTypeID(), i));
        TvxString name, title, value, text;
        // Both start at -1, so a value that was never set does not pass for the valid id 0.
        int id = -1, type = -1;
        folder->getId(id);
        folder->getCadType(type);
        out += std::string(folder->className()) + " " + (folder->getName(name) ? Text(name) : "-") + " " +
               std::to_string(type) + ":" + std::to_string(id);
        // The properties of a design group, title and value, such as the owner QA of Holes. The
        // third text the call gives is not compared.
        for (int p = 0; p < folder->numDGProperties(); ++p)
            if (folder->getDGProperty(p, title, value, text)) out += " " + Text(title) + "=" + Text(value);
        out += "\n";
    }
    return out;
}

// What an object of the read document is called: its name, or its class.
std::string Called(norix_api::Object* o)
{
    // An annotation instance has no telling name of its own, so the question is passed on to what
    // it places. A reference that leads nowhere gives "?", and an object without a name gives its
    // class, which is why unnamed groups appear as "GDEInstanceGroup".
    if (!o) return "?";
    if (auto* instance = dynamic_cast<norix60::Ann3DInstance*>(o)) return Called(instance->ResolveInstancedURI());
    auto* d = dynamic_cast<norix60::DescriptionObject*>(o);
    return d && d->HasName() ? d->GetName().ToUtf8() : o->GetClassName().ToUtf8();
}

// The groups of the read document with their members, and whether the part lists them.
std::string ReadGroups(norix60::Document* document)
{
    // Each line is the group's name, its subtype in brackets, its JT label if it has one, and its
    // members in order.
    std::string out;
    // The first product revision view stands for the part. In a document of several parts, groups
    // that belong to a later one would be marked as not listed, so the test with two parts prints
    // its groups itself.
    auto* part = dynamic_cast<norix60::ProductRevisionView*>(document->GetElementsByClass("ProductRevisionView")[0]);
    for (norix_api::Object* o : document->GetElementsByClass("GDEInstanceGroup")) {
        auto* group = static_cast<norix60::GDEInstanceGroup*>(o);
        // Annotation instance groups are found under the same class name, but are not the design
        // groups and containers compared here.
        if (group->Is(norix60::norixClassAnn3DInstanceGroup)) continue;
        out += Called(group);
        if (group->HasSubType()) out += " (" + group->GetSubType().ToUtf8() + ")";
        for (norix60::ApplicationRef* ref : group->GetApplicationRefs()) out += " " + ref->GetLabel().ToUtf8();
        out += ":";
        // A plain instance is a group placed inside a group and prints as "group Inner"; an
        // annotation instance prints by the annotation's name. The exact class has to be asked,
        // because annotation instances are instances as well.
        for (norix60::GDEInstance* member : group->GetGdeInstances())
            out += " " + (member->IsExactly(norix60::norixClassGDEInstance) ? "group " + Called(member->ResolveInstancedURI())
                                                                            : Called(member));
        bool listed = false;
        // Compared by address: a group that is in the document but that the part does not refer to
        // ends in "(not listed)", so a lost reference shows even when the group itself survived.
        for (size_t i = 0; i < part->NumberOfGdeInstanceURIs(); ++i) listed = listed || part->ResolveGdeInstanceURI(i) == o;
        out += listed ? "\n" : " (not listed)\n";
    }
    return out;
}

// Covers named groups, a group within a group, unnamed groups and a container. The unnamed ones
// show that an empty name does not make two groups one.
TEST_F(PmiModelViews, DesignGroupsAndContainersHoldTheirAnnotationsAndGroupsBothWays)
{
    // Set in this test alone of the suite, as its fixture is the one whose container is expected
    // back, as a group of subtype JTPMIContainer.
    configuration_.Set("adapters/JT/import/PMI/Containers", "TRUE");
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("views/groups.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        // A second group of a name adds to the first; the unnamed ones stay apart; the
        // container has no name, and its members' kind is its own.
        EXPECT_EQ(Folders(WrittenPart()),
                  "TvxPMIDesignGroup Holes 31:0 owner=QA\nTvxPMIDesignGroup Inner 31:1\nTvxPMIContainer - 100:2\n"
                  "TvxPMIDesignGroup - 31:3\nTvxPMIDesignGroup - 31:4\n");
        // The last line comes from the second group called Holes: it is met after the unnamed ones
        // but ties its note to 31:0, the id of the first. On the read side that note is therefore
        // the last member of Holes.
        EXPECT_EQ(Associations(WrittenPart()),
                  "-1 31:0>40:1\n73 31:0>31:1\n-1 31:1>40:2\n40 100:2>40:3\n-1 31:3>40:1\n-1 31:4>40:2\n"
                  "-1 31:0>40:3\n");
        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(ReadGroups(document),
                  "Holes: First group Inner Third\nInner: Second\nGDEInstanceGroup: First\nGDEInstanceGroup: Second\n"
                  "GDEInstanceGroup (JTPMIContainer) id=2: Third\n");
    }
}

// Joining groups by name has to stop at the border of a part. Bolt and Nut each have a group
// called Holes and one without a name, and a join across parts would put the nut's note into the
// bolt's group.
TEST_F(PmiModelViews, GroupsOfOneNameOrNoneInTwoPartsStayInTheirOwnPart)
{
    // The pairs give each part's name and the ids it refers to: its note, its named group and its
    // unnamed group. The groups stand side by side in the document, so that reference alone
    // decides which part gets them.
    const std::string document = AnnotatedAssembly(
        "", {{"Bolt", "bn bh bu"}, {"Nut", "nn nh nu"}},
        "<Ann3DInstance id=\"bn\" instancedRef=\"#boltNote\"/><Ann3DInstance id=\"nn\" instancedRef=\"#nutNote\"/>"
        "<GDEInstanceGroup id=\"bh\" name=\"Holes\"><Ann3DInstance instancedRef=\"#boltNote\"/></GDEInstanceGroup>"
        "<GDEInstanceGroup id=\"nh\" name=\"Holes\"><Ann3DInstance instancedRef=\"#nutNote\"/></GDEInstanceGroup>"
        "<GDEInstanceGroup id=\"bu\"><Ann3DInstance instancedRef=\"#boltNote\"/></GDEInstanceGroup>"
        "<GDEInstanceGroup id=\"nu\"><Ann3DInstance instancedRef=\"#nutNote\"/></GDEInstanceGroup>"
        "<Note id=\"boltNote\" name=\"Bolt note\"/><Note id=\"nutNote\" name=\"Nut note\"/>",
        PartUnits::Metres);
    ASSERT_TRUE(Write(document).Ok()) << testsupport::Codes(writeResult_);
    // The assembly type is needed for its children; the parts are looked at one by one instead of
    // through WrittenPart.
    auto* frame = dynamic_cast<TvxAssembly*>(Written());
    ASSERT_NE(frame, nullptr);
    // Fatal because the loop below takes two children and two expected texts by index.
    ASSERT_EQ(frame->numChildren(), 2);
    // Each part's two groups hold its own note and nothing else; the ids go on counting.
    const char* folders[] = {"TvxPMIDesignGroup Holes 31:0\nTvxPMIDesignGroup - 31:1\n",
                             "TvxPMIDesignGroup Holes 31:2\nTvxPMIDesignGroup - 31:3\n"};
    // The ids run on from the first part to the second: groups 0 and 1, then 2 and 3, and notes 1,
    // then 2. An id starting again in the second part would fail here.
    const char* members[] = {"-1 31:0>40:1\n-1 31:1>40:1\n", "-1 31:2>40:2\n-1 31:3>40:2\n"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* part = dynamic_cast<TvxUnitHierarchy*>(frame->getChild(i));
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(Folders(part), folders[i]);
        EXPECT_EQ(Associations(part), members[i]);
    }
    norix60::Document* read = ReadBack();
    ASSERT_NE(read, nullptr);
    std::string groups;
    // Printed without the "listed" check of ReadGroups, which looks at one part. Members are all
    // annotations here, so none needs the "group" prefix.
    for (norix_api::Object* o : read->GetElementsByClass("GDEInstanceGroup")) {
        auto* group = static_cast<norix60::GDEInstanceGroup*>(o);
        if (group->Is(norix60::norixClassAnn3DInstanceGroup)) continue;
        groups += Called(group) + ":";
        for (norix60::GDEInstance* member : group->GetGdeInstances()) groups += " " + Called(member);
        groups += "\n";
    }
    EXPECT_EQ(groups, "Holes: Bolt note\nGDEInstanceGroup: Bolt note\nHoles: Nut note\nGDEInstanceGroup: Nut note\n");
}

// Two levels are checked: view sets that hold views, and a list that holds view sets and views
// together. The view set without a name has to survive as a member of the list as well as by
// itself.
TEST_F(PmiModelViews, ViewSetsAndModelViewListsHoldTheirViewsBothWays)
{
    ASSERT_TRUE(Write(PmiFixture("views/views.plmxml", PartUnits::Metres)).Ok()) << testsupport::Codes(writeResult_);
    TvxUnitHierarchy* part = WrittenPart();
    EXPECT_EQ(Folders(part), "TvxPMIViewSet Fronts 31:0\nTvxPMIViewSet - 31:1\n");
    // The sets hold their views through associations of kind 73, as a design group holds an inner
    // group. The named set has the two views called Front, ids 0 and 2, and the other set has view
    // 1.
    EXPECT_EQ(Associations(part), "73 31:0>98:0\n73 31:0>98:2\n73 31:1>98:1\n");
    ASSERT_EQ(part->numModelViewLists(), 1);
    TvxPMIModelViewList* list = part->getModelViewList(0);
    TvxString name;
    int current = 0;
    // Both calls must succeed before their values are compared; the 1 after the name is the flag
    // that this list is the current one.
    ASSERT_TRUE(list->getName(name) && list->getCurrent(current));
    EXPECT_EQ(Text(name) + " " + std::to_string(current), "Review 1");
    std::string members;
    // The list has members of two classes in one order. The class is printed with the id because
    // ids of view sets and of model views are counted apart, so an id alone would be ambiguous.
    for (int i = 0; i < list->numMembers(); ++i) {
        int id = -1;
        list->getMember(i)->getId(id);
        members += std::string(list->getMember(i)->className()) + ":" + std::to_string(id) + " ";
    }
    EXPECT_EQ(members, "TvxPMIViewSet:0 TvxPMIViewSet:1 TvxPMIModelView:3 ");

    norix60::Document* document = ReadBack();
    ASSERT_NE(document, nullptr);
    // The folders are looked for below the product revision view, so one that was read but not
    // attached to the part does not count.
    auto* view = dynamic_cast<norix60::ProductRevisionView*>(document->GetElementsByClass("ProductRevisionView")[0]);
    std::string folders;
    for (norix_api::Object* o : view->GetElementsByClass("AssociatedFolder")) {
        // The part holds a link to each folder, and the folder itself is resolved from it. A link
        // that leads to something else ends the test, as its contents could not be read.
        auto* folder = dynamic_cast<norix60::Folder*>(static_cast<norix60::AssociatedFolder*>(o)->ResolveFolderURI());
        ASSERT_NE(folder, nullptr);
        folders += Called(folder) + (folder->HasSubType() ? " " + folder->GetSubType().ToUtf8() : "");
        // The list is a folder too, so one loop prints view sets and lists; the "current" mark can
        // appear on a list alone.
        if (auto* l = dynamic_cast<norix60::ModelViewList*>(folder)) folders += l->GetCurrent() ? " current" : "";
        folders += ":";
        // Contents are references and keep their order. A content that is itself a folder prints
        // by name only, and its own members are on its own line.
        for (size_t i = 0; i < folder->NumberOfFolderContentURIs(); ++i) {
            norix_api::Object* content = folder->ResolveFolderContentURI(i);
            folders += " " + Called(content);
            // The two fronts are told apart by their JT ids.
            if (auto* v = dynamic_cast<norix60::ProductView*>(content))
                folders += "/" + v->GetApplicationRefs()[0]->GetLabel().ToUtf8();
        }
        folders += "\n";
    }
    // The unnamed view set is the list's too.
    EXPECT_EQ(folders,
              "Fronts viewSet: Front/id=0 Front/id=2\nFolder viewSet: Iso/id=1\nReview current: Fronts Folder modelView4/id=3\n");
}

// A part "Part" in metres with the product definition's further content.
std::string ViewDocument(const std::string& content)
{
    // The smallest document with a part that model views can be hung on. Its unit is the metre, so
    // the numbers given in a test are the numbers expected in the entity, without a factor. The
    // content may refer to the part as "#part".
    return "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
           "<Unit id=\"unit_m\" name=\"metres\"><Metre/></Unit>"
           "<ProductDef id=\"pd\" name=\"Views\"><InstanceGraph id=\"ig\" rootRefs=\"root\">"
           "<Instance id=\"root\" partRef=\"#part\"/><ProductRevisionView id=\"part\" name=\"Part\" type=\"solid\">"
           "<PropertyGroup><DisplayPreferences unitRef=\"#unit_m\"/></PropertyGroup></ProductRevisionView>"
           "</InstanceGraph>" +
           content + "</ProductDef></PLMXML>";
}

// One model view of the camera (the content of its view control).
std::string CameraDocument(const std::string& camera, const std::string& attributes = "")
{
    // The ids v, r and c are taken, and the control is tied to the view by c. The further
    // attributes go into the start tag of the product view.
    return ViewDocument("<ProductView id=\"v\" name=\"V\" usage=\"modelView\" rootRefs=\"r\" viewControlRef=\"#c\" " +
                        attributes + "><Occurrence id=\"r\" partRef=\"#part\"/></ProductView><ViewControl id=\"c\">" +
                        camera + "</ViewControl>");
}

// Each case is a document of one view whose written form is compared whole, so a rule that set too
// much would fail as well as one that set too little.
TEST_F(PmiModelViews, CamerasFollowTheirRules)
{
    // The sums behind the numbers: a port of height 2 puts the eye at 1 / 0.249328 = 4.01078;
    // reversed, at 2 / (0.531709 times 1.2) = 3.13454, with 4 / 2 as aspect. Without a port the
    // distance is 0.25, so a target at 1 has its eye at 0.75. A perspective without length drops
    // its given point for an eye at (0 0 1) over the origin. The matrix has no rotation, so its
    // eye is the translation negated: (0.1 0 -0.2) gives (-0.1 0 0.2).
    struct Case {
        const char* what;
        std::string document;
        const char* orthographic;  // "adapters/JT/general/ModelViews/Orthographic"
        std::string written;
        const char* error;  // "" for none
    } cases[] = {
        {"a port of height 2: the eye 1 / tan(14 degrees) away",
         CameraDocument("<ViewPort viewPortHigh=\"4 2\" viewPortLow=\"0 0\"/><Orthographic viewDirection=\"0 0 -1\"/>"),
         "DEFAULT", "V id=0 direction=(0 0 -1)@0 target=(0 0 0) eye=(0 0 4.01078) camera=Orthographic", ""},
        {"reversed: 2 / (tan(28 degrees) 1.2), and the aspect",
         CameraDocument("<ViewPort viewPortHigh=\"4 2\" viewPortLow=\"0 0\"/><Orthographic viewDirection=\"0 0 -1\"/>"),
         "VZJT_REVERSE",
         "V id=0 direction=(0 0 -1)@0 target=(0 0 0) eye=(0 0 3.13454) camera=Orthographic "
         "attribute=AspectRatio:  2.000000",
         ""},
        {"no direction and no target", CameraDocument("<Orthographic/>"), "DEFAULT",
         "V id=0 direction=(0 0 0)@0 target=(0 0 0) eye=(0 0 0) camera=Orthographic", "1 NULL View Direction"},
        {"a target only: from the target towards the eye", CameraDocument("<Orthographic viewTo=\"1 0 0\"/>"),
         "DEFAULT", "V id=0 direction=(-1 0 0)@0 target=(1 0 0) eye=(0.75 0 0) camera=Orthographic", ""},
        {"a perspective whose eye is its target",
         CameraDocument("<Perspective viewFrom=\"0.5 0.5 0.5\" viewTo=\"0.5 0.5 0.5\"/>"), "DEFAULT",
         "V id=0 direction=(0 0 1)@0 target=(0 0 0) eye=(0 0 1) camera=Perspective", ""},
        {"a view matrix", CameraDocument("<ViewMatrix>1 0 0 0 0 1 0 0 0 0 1 0 0.1 0 -0.2 1</ViewMatrix>"), "DEFAULT",
         "V id=0 direction=(0 0 -1)@0 target=(0 0 0) eye=(-0.1 0 0.2)", ""},
        {"a view control that is none",
         ViewDocument("<ProductView id=\"v\" name=\"V\" usage=\"modelView\" rootRefs=\"r\" viewControlRef=\"#part\">"
                      "<Occurrence id=\"r\" partRef=\"#part\"/></ProductView>"),
         "DEFAULT", "V id=0", "1 ModelView does not have viewControlRef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, also where it is the default, because the configuration outlives a
        // case and the reversed one would otherwise carry over into those after it.
        configuration_.Set("adapters/JT/general/ModelViews/Orthographic", c.orthographic);
        // The result is kept and not asserted, since two of the cases expect an error and their
        // view is compared all the same.
        norix_api::Result written = Write(c.document);
        // The model view that fails is written as far as it came.
        EXPECT_NE(Errors(written).find(c.error), std::string::npos) << Errors(written);
        std::vector<TvxPMIModelView*> views = ModelViews(WrittenPart());
        // Also holds for the failing cases: the error does not keep the view out of the part.
        ASSERT_EQ(views.size(), 1u);
        EXPECT_EQ(Describe(views[0]), c.written);
    }
}

// View A carries a JT id of 7 in its label and view B has none, so the test shows both where an id
// comes from and what the counter does beside it.
TEST_F(PmiModelViews, AModelViewTakesItsJtIdUnlessTheCounterIsAsked)
{
    const std::string document = ViewDocument(
        "<ProductView id=\"a\" name=\"A\" usage=\"modelView\" rootRefs=\"ra\">"
        "<ApplicationRef application=\"Morvane\" label=\"id=7\"/><Occurrence id=\"ra\" partRef=\"#part\"/></ProductView>"
        "<ProductView id=\"b\" name=\"B\" usage=\"modelView\" rootRefs=\"rb\"><Occurrence id=\"rb\" partRef=\"#part\"/>"
        "</ProductView>");
    // The two spellings are different values: "DEFAULT" takes the id from the label, "Default"
    // leaves all ids to the counter. A comparison that ignored case would make the passes alike
    // and fail the second one.
    for (const char* option : {"DEFAULT", "Default"}) {
        SCOPED_TRACE(option);
        configuration_.Set("adapters/JT/export/ModelViewId", option);
        ASSERT_TRUE(Write(document).Ok()) << testsupport::Codes(writeResult_);
        std::string ids;
        for (TvxPMIModelView* v : ModelViews(WrittenPart())) {
            // The id and the view id are separate fields that have to agree. Starting at -1 shows
            // one that was not set.
            int id = -1, viewId = -1;
            v->getId(id);
            v->getViewId(viewId);
            ids += std::to_string(id) + "/" + std::to_string(viewId) + " ";
        }
        // The counter goes on whatever id a view takes.
        EXPECT_EQ(ids, std::string(option) == "DEFAULT" ? "7/7 1/1 " : "0/0 1/1 ");
    }
}

// The occurrences of a read model view after its root: the class, what it names
// (instances by what they place, the annotation by its name), and its properties.
std::string ReadMembers(norix60::ProductView* view)
{
    // One line for each occurrence in the document's order, built from what it names, where it is
    // moved and how it is shown.
    std::string out;
    for (norix60::Occurrence* occurrence : view->GetOccurrences()) {
        // The class comes first because an annotation and a part are both named through instances
        // and would otherwise look alike.
        out += dynamic_cast<norix60::Ann3DOccurrence*>(occurrence) ? "annotation" : "occurrence";
        if (occurrence->HasPartURI()) out += " part=" + Called(occurrence->ResolvePartURI());
        // The instances form a path from the outside inwards, so a bolt within a holder prints as
        // "in Holder in Bolt", and an annotation of the bolt as "in Bolt Head".
        for (size_t i = 0; i < occurrence->NumberOfInstanceURIs(); ++i) {
            norix_api::Object* o = occurrence->ResolveInstanceURI(i);
            // An instance is named by the part it places, any other object by its own name, and a
            // reference that does not resolve by its text. The last case is what lets members in
            // other files be compared.
            auto* instance = dynamic_cast<norix60::Instance*>(o);
            // A member in another file is named by its text.
            out += " " + (instance ? "in " + Called(instance->ResolvePartURI())
                                   : o ? Called(o) : occurrence->GetInstanceURI(i).ToUtf8());
        }
        // The matrix is printed as sixteen numbers with the translation in the last row, in
        // metres, and rounded, because it was turned from the part's units.
        if (norix60::Transform* transform = occurrence->GetTransform()) {
            norix_api::Array<double> content;
            transform->GetContent(content);
            out += " moved=" + RoundedNumbers(Numbers(content));
        }
        // Visibility prints either way, since "visible" can be said on purpose. A suppression that
        // is false prints nothing.
        if (norix60::PropertyGroup* group = occurrence->GetPropertyGroup())
            for (norix60::Property* p : group->GetProperties()) {
                if (auto* v = dynamic_cast<norix60::Visibility*>(p)) out += v->GetValue() ? " visible" : " invisible";
                if (auto* v = dynamic_cast<norix60::Suppression*>(p)) out += v->GetValue() ? " suppressed" : "";
            }
        out += "\n";
    }
    return out;
}

// The frame's view shows things of its own and things inside the bolt, and the bolt has a view
// itself, so ids have to be resolved on two levels of the assembly.
TEST_F(PmiModelViews, ModelViewMembersResolveToTheConvertedAnnotationsPartsAndGroupsBothWays)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("views/members.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        // The frame's note and group shown, the bolt's notes suppressed (100) and
        // invisible (257) through the path to the bolt, and the bolt node hidden.
        auto* frame = dynamic_cast<TvxUnitHierarchy*>(Written());
        // Ends without a slash are the frame's own note and group; those with "/1" are reached
        // through one child. The last line has type 55: it is the bolt itself that is hidden, not
        // an annotation.
        EXPECT_EQ(Associations(frame),
                  "-1 31:0>40:3\n10 40:3>98:0\n10 31:0>98:0\n100 40:1/1>98:0\n257 40:2/1>98:0\n100 55:1/1>98:0\n");
        // The bolt's own view is tied on the bolt's node, where its note needs no path. Its id is
        // 1, as the count goes on from the frame's view.
        EXPECT_EQ(Associations(WrittenPart()), "10 40:1>98:1\n");
        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        // Each view's name heads its members, so that a member moved from one view to the other is
        // noticed. The bolt's view comes first in the document read.
        std::string read;
        for (norix60::ProductView* v : ReadModelViews(document)) read += v->GetName().ToUtf8() + ":\n" + ReadMembers(v);
        EXPECT_EQ(read,
                  "Close:\noccurrence part=Bolt\nannotation Head\n"
                  "Overview:\noccurrence part=Frame Checks\nannotation On the frame\nannotation in Bolt Head suppressed\n"
                  "annotation in Bolt Thread invisible\noccurrence in Bolt invisible\n");
        // The view shows the group as one occurrence, and the group has to keep its own member
        // besides.
        EXPECT_EQ(ReadGroups(document), "Checks: On the frame\n");
    }
}

// A part that a view moves needs a symbol to hold its matrix, and the view shows the symbol
// instead of the part. The matrix, the tie and the visibility are checked for a bolt in the frame
// and for one inside a holder.
TEST_F(PmiModelViews, PartMembersKeepTheirPlacementAndVisibilityBothWays)
{
    // Both formats have to give the same associations, matrices and members; they differ in
    // whether the bolt has a file. MONOLITHIC goes first, so that no Bolt.jt of a PER_PART pass
    // can be in the directory when its absence is checked.
    for (const char* format : {"MONOLITHIC", "PER_PART"}) {
        for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
            SCOPED_TRACE(std::string(format) + (units == PartUnits::Millimetres ? " millimetres" : " metres"));
            configuration_.Set("adapters/JT/export/FileFormat", format);
            ASSERT_TRUE(Write(PmiFixture("views/placed.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
            // The root of what was written is the frame, on which the view and its symbols lie,
            // whichever format was used.
            auto* frame = dynamic_cast<TvxUnitHierarchy*>(Written());
            // Each moved bolt: its symbol tied to the bolt's node (through the holder for the
            // inner one) and shown by the view; the inner bolt, hidden unlike the root, and the
            // holder hidden as they are.
            EXPECT_EQ(Associations(frame),
                      "11 99:2>55:1\n10 99:2>98:0\n11 99:3>55:2\n10 99:3>98:0\n100 55:2/2>98:0\n100 55:1/1>98:0\n"
                      "10 40:1/1>98:0\n");
            // The translation in the part's units.
            EXPECT_EQ(PartTransforms(frame), units == PartUnits::Millimetres
                                                 ? "2 0,-1,0,50,1,0,0,20,0,0,1,0,0,0,0,1\n"
                                                   "3 1,0,0,0,0,1,0,0,0,0,1,30,0,0,0,1\n"
                                                 : "2 0,-1,0,0.05,1,0,0,0.02,0,0,1,0,0,0,0,1\n"
                                                   "3 1,0,0,0,0,1,0,0,0,0,1,0.03,0,0,0,1\n");
            // In a file of its own, with its note.
            EXPECT_EQ(std::filesystem::exists(dir_ / "pmi" / "Bolt.jt"), std::string(format) == "PER_PART");

            norix60::Document* document = ReadBack();
            ASSERT_NE(document, nullptr);
            // The two bolts print as "in Bolt" and "in Holder in Bolt", each with its own matrix:
            // 50 and 20 in the millimetre part come back as 0.05 and 0.02, and 30 as 0.03.
            std::string read;
            for (norix60::ProductView* v : ReadModelViews(document))
                read += v->GetName().ToUtf8() + ":\n" + ReadMembers(v);
            // In metres, whatever the part's units; the root is shown since a moved part is.
            EXPECT_EQ(read,
                      "Exploded:\noccurrence part=Frame visible\n"
                      "occurrence in Bolt moved=(0 1 0 0 -1 0 0 0 0 0 1 0 0.05 0.02 0 1) visible\n"
                      "occurrence in Holder in Bolt moved=(1 0 0 0 0 1 0 0 0 0 1 0 0 0 0.03 1) invisible\n"
                      "occurrence in Holder invisible\nannotation in Bolt Head\n");
        }
    }
}

// What the view names lies in a file that is not loaded, so members are carried by file name and
// id alone. The test goes round twice, to show that the references made by the reader can be
// written again.
TEST_F(PmiModelViews, MembersInOtherFilesKeepTheirFileIdAndPlacementBothWays)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("views/elsewhere.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        // The single part written, which holds the view. The other file appears in its
        // associations as a path and not as a child.
        TvxUnitHierarchy* part = WrittenPart();
        // The note shown, the part moved and hidden, each by its id in the other file.
        EXPECT_EQ(Associations(part), "10 40:7/1>98:0\n11 99:1>55:4\n10 99:1>98:0\n100 55:4/1>98:0\n");
        std::string paths;
        // Collects the file named by either end. Three are expected from four associations: the
        // note, the part as the symbol's target, and the part as hidden. The tie of the symbol to
        // the view stays in this file and names none.
        for (int i = 0; i < part->numPMIAssociations(); ++i) {
            int kind = 0;
            TvxPMIReference first, second;
            TvxString path;
            // The path is fetched first and then tested, by way of the comma, so that an
            // association that was not read is not asked for one.
            if (part->getPMIAssociation(i, kind, first, second) && (first.getPath(path), !path.isEmpty()))
                paths += path.toUtf8() + " ";
            if (second.getPath(path), !path.isEmpty()) paths += path.toUtf8() + " ";
        }
        EXPECT_EQ(paths, "Bolt.jt: Bolt.jt: Bolt.jt: ");

        norix60::Document* read = ReadBack();
        ASSERT_NE(read, nullptr);
        // Two objects of the other file share one reference to it; one for each object would make
        // the count two.
        norix_api::Array<norix_api::Object*> externals = read->GetElementsByClass("ExternalReference");
        ASSERT_EQ(externals.Count(), 1u);
        EXPECT_EQ(static_cast<norix60::ExternalReference*>(externals[0])->GetNGID().ToUtf8(), "Bolt.jt:");
        std::string members;
        for (norix60::ProductView* v : ReadModelViews(read)) members += ReadMembers(v);
        // The reference's id is made up by the reader, so the start of the text is built from the
        // id it has in this document and cut down to "other:" before comparing.
        const std::string other = "#PLMXML(PLMXML-doc/id=" + externals[0]->GetId().ToUtf8() + "/NGID-doc/JT-doc/";
        // The search goes on from the place of the replacement. The loop ends because "other:"
        // does not contain the text searched for.
        for (size_t at = 0; (at = members.find(other, at)) != std::string::npos;) members.replace(at, other.size(), "other:");
        // The part in the other file is one occurrence, moved and hidden.
        EXPECT_EQ(members, "occurrence part=Part visible\nannotation other:Note[@ID='7'])\n"
                           "occurrence other:Part[@ID='4']) moved=(1 0 0 0 0 1 0 0 0 0 1 0 0.1 0 0 1) invisible\n");
        // The texts name the external reference read: written again, the members are the same.
        ASSERT_FALSE(externals[0]->GetId().IsEmpty());
        // The document read is saved and written under another name. The same four associations
        // have to appear, with the ids 7 and 4 of the other file unchanged.
        std::string again;
        ASSERT_TRUE(read->SaveToString(again).Ok());
        ASSERT_TRUE(Write(again, "again").Ok()) << testsupport::Codes(writeResult_);
        EXPECT_EQ(Associations(WrittenPart()), "10 40:7/1>98:0\n11 99:1>55:4\n10 99:1>98:0\n100 55:4/1>98:0\n");
    }
}

// A composite frame is one entity in JT, but the reader can split it into its frames. A view that
// showed the one entity then has to show each of the frames.
TEST_F(PmiModelViews, ACompositeFrameReadAsItsFramesIsShownAsEachOfThem)
{
    // Two frames f1 and f2 are joined by the group c through their instances m1 and m2. The
    // annotation that the part and the view refer to is ci, an instance of the group, and the
    // display belongs to it as well.
    const std::string annotations =
        "<FeatureControlFrame id=\"f1\" characteristic=\"position\"><Ann3DFCFToleranceCompartment value=\"0.5\"/>"
        "</FeatureControlFrame><FeatureControlFrame id=\"f2\" characteristic=\"position\">"
        "<Ann3DFCFToleranceCompartment value=\"0.1\"/></FeatureControlFrame>"
        "<Ann3DInstance id=\"m1\" instancedRef=\"#f1\"/><Ann3DInstance id=\"m2\" instancedRef=\"#f2\"/>"
        "<Ann3DGroup id=\"c\" name=\"Pattern\" subType=\"compositeFCF\" gdeInstanceRefs=\"m1 m2\"/>"
        "<FeatureControlFrameDisplay id=\"d\"/><Ann3DInstanceGroup id=\"g\">"
        "<Ann3DInstance id=\"ci\" instancedRef=\"#c\" displayRef=\"#d\"/></Ann3DInstanceGroup>";
    // Ends with the closing tag of the product definition, since it takes the place of that tag in
    // the document.
    const std::string view = "<ProductView id=\"v\" name=\"Frames\" usage=\"modelView\" rootRefs=\"r\">"
                             "<Occurrence id=\"r\" partRef=\"#part\"/><Ann3DOccurrence id=\"o\" instanceRefs=\"#ci\"/>"
                             "</ProductView></ProductDef>";
    std::string document = AnnotatedPart(annotations, "g", PartUnits::Millimetres);
    // The 13 is the length of the closing tag that is replaced. The view has to go inside the
    // product definition, which AnnotatedPart has already closed.
    document.replace(document.find("</ProductDef>"), 13, view);
    ASSERT_TRUE(Write(document).Ok()) << testsupport::Codes(writeResult_);
    EXPECT_EQ(Associations(WrittenPart()), "10 99:1>98:0\n");
    // Written once and read twice: the option concerns the import alone, so the same file has to
    // serve both ways.
    for (const char* separate : {"TRUE", "FALSE"}) {
        SCOPED_TRACE(separate);
        configuration_.Set("adapters/JT/import/SeparateCompositeFeatureControlFrames", separate);
        norix60::Document* read = ReadBack();
        ASSERT_NE(read, nullptr);
        // Separate frames both bear the name of the group, Pattern, so they print as two equal
        // lines and the count of lines tells the cases apart.
        std::string members;
        for (norix60::ProductView* v : ReadModelViews(read)) members += ReadMembers(v);
        // Separate frames: one occurrence each; grouped, the group's.
        EXPECT_EQ(members, std::string("occurrence part=Part\n") +
                               (separate[0] == 'T' ? "annotation Pattern\nannotation Pattern\n" : "annotation Pattern\n"));
    }
}

// With a part for each representation, the wheel's view reaches the rim's representation by its JT
// id, through a symbol that holds its placement.
TEST_F(PmiModelViews, AuthoredRepresentationsAreMembersThroughTheirPartTransforms)
{
    configuration_.Set("adapters/JT/export/PartAuthoringMode", "PART_PER_REP");
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        // The result is not asserted; what counts is that a wheel was written, and the codes are
        // printed if it was not.
        Write(PmiFixture("views/authored.plmxml", units));
        auto* wheel = dynamic_cast<TvxUnitHierarchy*>(Written());
        ASSERT_NE(wheel, nullptr) << testsupport::Codes(writeResult_);
        // The rim's representation (its JT id, type 55) placed by the symbol, which the view shows.
        EXPECT_EQ(Associations(wheel), "11 99:1>55:21\n10 99:1>98:0\n");
        // The rim is shifted by 0.2 metres along y, the fourth number of the second row: 200 in a
        // millimetre part.
        EXPECT_EQ(PartTransforms(wheel), units == PartUnits::Millimetres ? "1 1,0,0,0,0,1,0,200,0,0,1,0,0,0,0,1\n"
                                                                         : "1 1,0,0,0,0,1,0,0.2,0,0,1,0,0,0,0,1\n");
        norix60::Document* read = ReadBack();
        ASSERT_NE(read, nullptr);
        // The text is searched instead of compared whole, because the member starts with a
        // reference that contains an id made by the reader. The end holds what matters: the id 21,
        // the shift back in metres and the visibility.
        std::string members;
        for (norix60::ProductView* v : ReadModelViews(read)) members += ReadMembers(v);
        // The representation's part is named by its path alone: read as a part elsewhere, in place.
        EXPECT_NE(members.find("Part[@ID='21']) moved=(1 0 0 0 0 1 0 0 0 0 1 0 0 0.2 0 1) visible\n"), std::string::npos)
            << members;
    }
}

// The occurrence names a representation and a group at once. The representation has no compound
// representation to give a location, which must not cost the group its place in the view.
TEST_F(PmiModelViews, AGroupPlacedThroughARepresentationWithoutCompoundRepNamesNoLocation)
{
    // The representation is an empty element on the part, and the group has no members, so nothing
    // but the group and its tie to the view can come out of this document.
    const std::string document =
        "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\">"
        "<Unit id=\"unit_m\" name=\"metres\"><Metre/></Unit>"
        "<ProductDef id=\"pd\" name=\"Views\"><InstanceGraph id=\"ig\" rootRefs=\"root\">"
        "<Instance id=\"root\" partRef=\"#part\"/><ProductRevisionView id=\"part\" name=\"Part\" type=\"solid\" "
        "gdeInstanceRefs=\"g\"><PropertyGroup><DisplayPreferences unitRef=\"#unit_m\"/></PropertyGroup>"
        "<Representation id=\"rep\"/></ProductRevisionView><GDEInstanceGroup id=\"g\" name=\"G\"/></InstanceGraph>"
        "<ProductView id=\"v\" name=\"V\" usage=\"modelView\" rootRefs=\"r\">"
        "<Occurrence id=\"r\" partRef=\"#part\" representationRefs=\"#rep\" instanceRefs=\"#g\"/></ProductView>"
        "</ProductDef></PLMXML>";
    // The result is left unasserted; its codes are shown if the group is missing.
    Write(document);
    // The group is made and shown by the view all the same.
    EXPECT_EQ(Folders(WrittenPart()), "TvxPMIDesignGroup G 31:0\n") << testsupport::Codes(writeResult_);
    // No slash after 31:0: the group is tied directly, without a link to a location.
    EXPECT_EQ(Associations(WrittenPart()), "10 31:0>98:0\n");
}

// The fixture of the members test, exported as the assembly alone. The frame's ties have to be the
// same as there, including those that lead into the bolt.
TEST_F(PmiModelViews, AnAssemblyOnlyExportTiesModelViewsOnTheAssemblyAlone)
{
    configuration_.Set("adapters/JT/Tervex/exporter/TargetType", "ASSEMBLY_ONLY");
    ASSERT_TRUE(Write(PmiFixture("views/members.plmxml", PartUnits::Metres)).Ok()) << testsupport::Codes(writeResult_);
    // These lines match the full export, so leaving out the part's content does not change the ids
    // or the paths by which the frame names it.
    EXPECT_EQ(Associations(dynamic_cast<TvxUnitHierarchy*>(Written())),
              "-1 31:0>40:3\n10 40:3>98:0\n10 31:0>98:0\n100 40:1/1>98:0\n257 40:2/1>98:0\n100 55:1/1>98:0\n");
    // The part's model view is written, without members.
    ASSERT_EQ(ModelViews(WrittenPart()).size(), 1u);
    // The full export has "10 40:1>98:1" at this place. The view counted just above proves that
    // the node is there, so the empty text means no associations and not a missing part.
    EXPECT_EQ(Associations(WrittenPart()), "");
}

// The same properties as on a model view, but owned by a note. A length, a centroid and an origin
// are checked, because they follow different rules for their unit.
TEST_F(PmiModelViews, AnnotationsKeepTheirValidationPropertiesBothWays)
{
    for (PartUnits units : {PartUnits::Millimetres, PartUnits::Metres}) {
        SCOPED_TRACE(units == PartUnits::Millimetres ? "millimetres" : "metres");
        ASSERT_TRUE(Write(PmiFixture("views/validation.plmxml", units)).Ok()) << testsupport::Codes(writeResult_);
        // Applies to the two positions below and not to the length, which brings its unit along.
        const double k = units == PartUnits::Millimetres ? 1000 : 1;
        std::vector<WrittenEntity> written = WrittenEntities(WrittenPart());
        ASSERT_EQ(written.size(), 1u);
        // The validation getters belong to the annotation class, so the entity is cast to it; a
        // null here means that the note was written as something else.
        auto* note = dynamic_cast<TvxPMIAnnotation*>(written[0].entity);
        ASSERT_NE(note, nullptr);
        // The length keeps its own unit; positions are in the part's.
        double v = 0, x = 0, y = 0, z = 0;
        // Filled in by the call and not compared here. That the unit survived is seen on the read
        // side, where the length is "12.5 milli metre".
        int unit = 0;
        // The value is 12.5 in both passes. A conversion to the part's unit would show in the
        // metre pass as 0.0125.
        ASSERT_TRUE(note->getValidationLength(2, v, unit));
        EXPECT_EQ(Number(v), "12.5");
        // Read back, this centroid is named "polyline" and the origin below "associated"; both
        // were asked for under kind 0, so the meaning of the number depends on the property.
        ASSERT_TRUE(note->getValidationCentroid(0, x, y, z));
        EXPECT_EQ(Xyz(x, y, z), Xyz(0.01 * k, 0.02 * k, 0.03 * k));
        ASSERT_TRUE(note->getValidationOrigin(0, 0, x, y, z));
        EXPECT_EQ(Xyz(x, y, z), Xyz(0.001 * k, 0, 0.5 * k));

        norix60::Document* document = ReadBack();
        ASSERT_NE(document, nullptr);
        std::vector<ReadAnnotation> read = Annotations(document);
        // Fatal because the first annotation is taken right after it.
        ASSERT_EQ(read.size(), 1u);
        // The owner is the annotation's instance and not its definition; asking for the definition
        // would find other properties or none.
        EXPECT_EQ(ReadValidation(document, read[0].instance),
                  "length associated 12.5 milli metre\ncentroid polyline(0.01 0.02 0.03)\n"
                  "origin associated(0.001 0 0.5)\n");
    }
}

}  // namespace
