// What every annotation read from JT PMI carries: its names, its display, the common
// attributes of annotations and the visual text of notes; and the dispatch to the
// converter of the definition's class. The converters live in their families' files.

#include "frame/Casts.h"
#include "frame/MessageHandler.h"
#include "frame/TextConversions.h"
#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::Object;
using norix_api::String;

namespace {

// One definition class and its converter. The class is tested exactly, in this order.
struct ConverterRow {
    norix_api::ClassId definition;
    // Pointer to a member function, called on the reader itself as this->*convert. Every converter
    // in the table therefore has to keep the same five parameters, and one that a row names cannot
    // change its signature alone.
    JTReader::PMIConverter convert;
};

using namespace norix60;
// Because the class test is exact, a derived class is not caught by its base's row:
// norixClassParameterDimension needs its own row beside norixClassDimension, and its converter
// calls the base one itself. A new definition class without a row gets only the common attributes
// and a warning.
constexpr ConverterRow kConverters[] = {
    {norixClassBalloon, &JTReader::ConvertBalloon},
    {norixClassDatumFeatureSymbol, &JTReader::ConvertDatumFeatureSymbol},
    {norixClassDatumTarget, &JTReader::ConvertDatumTarget},
    {norixClassDimension, &JTReader::ConvertDimension},
    {norixClassCalloutDimension, &JTReader::ConvertCalloutDimension},
    {norixClassParameterDimension, &JTReader::ConvertParameterDimension},
    {norixClassFastener, &JTReader::ConvertFastener},
    {norixClassFeatureControlFrame, &JTReader::ConvertFeatureControlFrame},
    {norixClassLineWeld, &JTReader::ConvertLineWeld},
    {norixClassMeasurementPoint, &JTReader::ConvertMeasurementPoint},
    {norixClassNote, &JTReader::ConvertNoteDisplay},
    {norixClassSpotWeld, &JTReader::ConvertSpotWeld},
    {norixClassSurfaceFinish, &JTReader::ConvertSurfaceFinish},
    {norixClassLocator, &JTReader::ConvertLocator},
    {norixClassCrosshatch, &JTReader::ConvertCrosshatch},
    {norixClassAnn3DeMarking, &JTReader::ConvertEMarking},
    {norixClassMaterialSpec, &JTReader::ConvertMaterialSpec},
    {norixClassPartSpec, &JTReader::ConvertPartSpec},
    {norixClassProcessSpec, &JTReader::ConvertProcessSpec},
    {norixClassCoordinateNote, &JTReader::ConvertCoordinateNote},
    {norixClassAnn3DOrganisation, &JTReader::ConvertOrganisation},
    {norixClassUserDefinedSymbol, &JTReader::ConvertUserDefinedSymbol},
    {norixClassAttributeNote, &JTReader::ConvertAttributeNote},
    {norixClassCircleCentre, &JTReader::ConvertCircleCentre},
    {norixClassAnn3DRegion, &JTReader::ConvertRegion},
    {norixClassCuttingPlaneSymbol, &JTReader::ConvertCuttingPlaneSymbol},
    {norixClassBundleDressingNote, &JTReader::ConvertBundleDressingNote},
    {norixClassCenterline, &JTReader::ConvertCenterline},
    {norixClassFitDesignation, &JTReader::ConvertFitDesignation},
    {norixClassChamfer, &JTReader::ConvertChamfer},
    {norixClassAnn3DTable, &JTReader::ConvertTable},
    {norixClassCalloutFitDesignation, &JTReader::ConvertCalloutFitDesignation},
    {norixClassParameterFitDesignation, &JTReader::ConvertParameterFitDesignation},
    {norixClassEdgeCondition, &JTReader::ConvertEdgeCondition},
};

// A user enumeration of the owner holding the text.
norix60::UserEnum* NewUserEnum(Object* owner, const String& value)
{
    // The owner goes to the constructor, but the value is not yet attached to any attribute. The
    // caller does that with the matching Set or Add method.
    auto* userEnum = new norix60::UserEnum(owner);
    if (userEnum) userEnum->SetValue(value);
    return userEnum;
}

}  // namespace

// Works in a fixed order: names, display, common attributes with the class converter, then the
// visual text of notes. The last step counts the texts the note already has, so it must follow the
// converter, which may have added some.
Result& JTReader::ConvertAnnotation(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                    norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance)
{
    if (!entity || !definition) return out;
    TvxString name;
    // The full name is set first as a fallback. If the entity also has name components, they
    // override it below.
    if (entity->getName(name) && !name.isEmpty()) definition->SetName(PlainText(name));
    TvxString definitionName, displayName;
    if (entity->getNameComponents(definitionName, displayName)) {
        // An empty definition name clears the fallback too. With the name "A" and the components
        // "" and "B", the definition ends up unnamed and the display is called "B".
        if (definitionName.isEmpty()) definition->RemoveName();
        else definition->SetName(PlainText(definitionName));
        if (!displayName.isEmpty() && display) display->SetName(PlainText(displayName));
    }
    ConvertAnn3DDisplay(out, entity, display, instance);
    ConvertAnnotation3DData(out, entity, definition, display, instance);

    auto* note = NxCast<norix60::Note>(definition);
    if (!note) return out;
    TvxString link;
    const bool linked = entity->getAttrProperty("PMI_PROP_NOTE_HAS_URL", link) && link != TvxString("0");
    const bool hadTexts = note->NumberOfTexts() > 0;
    // A note without texts takes the visual text, linked or not. One that has texts takes it only
    // when linked, as a further text beside them; otherwise the same content could appear twice.
    if (!linked && hadTexts) return out;
    const int count = entity->numVisualTextData();
    // Tested before AddText, so that an entity without visual text does not leave an empty text in
    // the note.
    if (count < 1) return out;
    norix60::Ann3DText* text = note->AddText();
    if (!text) return out;
    float previousY = 0;
    for (int k = 0; k < count; ++k) {
        int font = 0, inGroup = 0;
        unsigned int group = 0;
        TvxString content;
        double box[6] = {}, colour[4] = {};
        // An entry that cannot be read is skipped and leaves previousY as it was, so the next
        // entry is compared with the last one read.
        if (!entity->getVisualTextData(k, font, content, box, colour, inGroup, group)) continue;
        if (importPmiEnv) {
            const float y = static_cast<float>(box[1]);
            // Only a drop in box[1] puts an extra item before the content. For the values 10, 10
            // and 5 it comes before the third entry alone; an equal or higher value continues
            // without one.
            if (k > 0 && previousY > y)
                if (norix60::Ann3DTextItem* lineBreak = text->AddItem()) lineBreak->SetContent(String("/n"));
            previousY = y;
        }
        norix60::Ann3DTextItem* item = text->AddItem();
        if (!item) continue;
        item->SetContent(PlainText(content));
        // Existing texts at this point mean that the note is linked, so only the items of the
        // added text get the reference format.
        if (hadTexts) item->SetFormat(norix60::eUserValueDataTypeReference);
    }
    return out;
}

Result& JTReader::ConvertAnnotation3DData(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                          norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance)
{
    if (!definition || !entity) return out;
    TvxString text;
    // Empty keywords are passed over before AddKeyword, which would otherwise leave a keyword
    // without content.
    for (int i = 0; i < entity->numKeyword(); ++i)
        if (entity->getKeyword(i, text) && !text.isEmpty())
            if (norix60::Ann3DKeyword* keyword = definition->AddKeyword()) keyword->SetContent(PlainText(text));
    // The same text variable serves all the getters, so it is used only after the getter at hand
    // has returned true; otherwise it could still hold an earlier attribute's value.
    if (entity->getSafetyClassification(text) && !text.isEmpty())
        if (norix60::UserEnum* e = NewUserEnum(definition, PlainText(text))) definition->SetSafetyClassification(e);
    if (entity->getValueToCustomer(text) && !text.isEmpty())
        if (norix60::UserEnum* e = NewUserEnum(definition, PlainText(text))) definition->SetValueToCustomer(e);
    int number = 0;
    if (entity->getAccountabilityId(number)) definition->SetAccountabilityId(number);
    // Unlike the description, the group, the usage, the URIs and the revision modifier are handed
    // on even when their text is empty.
    if (entity->getGroup(text)) definition->SetGroup(PlainText(text));
    if (entity->getUsage(text)) definition->SetUsage(PlainText(text));
    for (int i = 0; i < entity->numUriRefs(); ++i)
        if (entity->getUriRefs(i, text)) definition->AddUriURI(PlainText(text));
    if (entity->getDescription(text) && !text.isEmpty()) definition->SetDescription(PlainText(text));
    for (int i = 0; i < entity->numGeneralAttributes(); ++i) ConvertGeneralAttribute(entity, i, definition);
    if (entity->getFeatureIdentification(text) && !text.isEmpty())
        if (norix60::UserEnum* e = NewUserEnum(definition, PlainText(text))) definition->AddFeatureIdentification(e);
    if (entity->getRevisionModifier(text)) definition->SetRevisionModifier(PlainText(text));

    // The first matching row ends the method, and the converter's result is returned as its own.
    for (const ConverterRow& row : kConverters)
        if (definition->IsExactly(row.definition)) return (this->*row.convert)(out, entity, definition, display, instance);
    // Reached only when no row matches. The common attributes set above stay, and out is not
    // changed here.
    if (MessageHandler* handler = GetMessageHandler())
        handler->Warning("MRV_UNEXPECTED_OBJECT_TYPE", "Object for Write", definition->GetClassName().ToUtf8().c_str());
    return out;
}

Result& JTReader::ConvertParameterDimension(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                            norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance)
{
    // The table calls one converter per definition, so the dimension part has to be converted from
    // here.
    ConvertDimension(out, entity, definition, display, instance);
    auto* parameter = TvxCast<TvxPMIParameterDimension>(entity);
    int code = 0;
    if (parameter && parameter->getParameter(code)) {
        // Starts as unset so that SetParameter gets a defined value even if the lookup writes
        // nothing for the code.
        norix60::eAnn3DDimensionParameterEnum value = norix60::eAnn3DDimensionParameterEnumUnset;
        GetDimensionParameter(code, value);
        // The cast is unchecked and relies on the dispatch, which picks this converter only for
        // exactly this class.
        static_cast<norix60::ParameterDimension*>(definition)->SetParameter(value);
    }
    return out;
}

Result& JTReader::ConvertEMarking(Result& out, TvxPMIAnnotation* entity, norix60::Annotation3D* definition,
                                  norix60::Ann3DDisplay* display, norix60::Ann3DInstance* instance)
{
    // Runs before the entity is checked, so the note part is converted even when the marking has
    // no type.
    ConvertNote(out, entity, definition, display, instance);
    auto* marking = TvxCast<TvxPMIeMarking>(entity);
    int type = -1;
    if (!marking || !marking->getType(type)) return out;
    auto* target = static_cast<norix60::Ann3DeMarking*>(definition);
    // Codes 0, 1 and 2 are mapped; any other, such as 3, leaves the definition's type untouched
    // and reports nothing.
    if (type == 0) target->SetType(norix60::eAnn3DeMarkingEnumTypeExportControl);
    else if (type == 1) target->SetType(norix60::eAnn3DeMarkingEnumTypeProductProprietaryInfo);
    else if (type == 2) target->SetType(norix60::eAnn3DeMarkingEnumTypeGovernmentSecurityInfo);
    return out;
}

}  // namespace morvane
