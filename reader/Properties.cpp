// Node properties and PLM identifiers as user data: ordinary properties in "TvxProperties",
// hidden ones, identifiers and the sub-node mark in the hidden-metadata user data; the
// layers of the node by the layer mapping; validation keys to the validation group.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "frame/MessageHandler.h"
#include "frame/OptionTable.h"
#include "frame/SharedFunctions.h"
#include "frame/TextConversions.h"
#include "reader/JTReader.h"
#include "reader/ReaderServices.h"

namespace morvane {

using norix_api::String;

namespace {

// Read at kind - 1 by ConvertPLMIdentifiers, whose kinds run from 1 to 8, so the order and the
// number of entries must match them: kind 5 gives "JT_PROP_NAME".
const char* const kIdentifierTitles[] = {
    "__PLM_BV_UID",      "__CAD_ITEM_UID",   "__PLM_INST_TH_UID", "__CAD_INST_UID",
    "JT_PROP_NAME",      "__PLM_CLONE_STABLE_INST_UID", "__PLM_SUBSET_CSID", "__PLM_MODELELEMENT_CSID",
};

// Keys that are not user values: the surrogate mark (unless surrogates are kept), the
// PMI associative update types and the validation keys.
bool IsSkippedKey(const String& key, bool keepSurrogateMark)
{
    return (key == "JT_SURROGATE_ASM" && !keepSurrogateMark) || key == "PMI_ASSOCIATIVE_UPDATE_TYPES" ||
           key == "PMI_FIDELITY_VERSION" || key.StartsWith("CAD_PMI") || key.StartsWith("CAD_MV");
}

// The text of a real in the exponent style of "%g" or the fixed one of "%lf": six
// digits as the style gives them, more only when six would not read back as the
// same float.
void RealText(char (&text)[64], bool exponent, float number)
{
    // The digits are significant ones for "%g" and decimals for "%f". 1234567 in the exponent
    // style first gives "1.23457e+06", which reads back as 1234570, so a second round with seven
    // digits gives "1234567".
    for (int digits = 6; digits <= 40; ++digits) {
        if (exponent) std::snprintf(text, sizeof text, "%.*g", digits, double(number));
        else std::snprintf(text, sizeof text, "%.*f", digits, double(number));
        if (!std::isfinite(number) || std::strtof(text, nullptr) == number) return;
    }
}

// Sets type, title and value in this order, stopping at the first failure.
Result& FillValue(Result& out, norix60::UserValue* value, norix60::eUserValueDataTypeValue type, const TvxString& key,
                  const String& text)
{
    Result step = value->SetType(type);
    if (step.Ok()) step = value->SetTitle(PlainText(key));
    if (step.Ok()) step = value->SetValue(text);
    return out.Merge(step);
}

}  // namespace

// The user data of the node's properties ("TvxProperties") or of its hidden metadata,
// made on first use; null (with message 4) when it cannot be made.
static norix60::UserData* UserDataIn(JTReader& reader, Result& out, norix60::UserData** slot, bool hidden)
{
    if (*slot) return *slot;
    auto* data = new norix60::UserData(nullptr);
    if (!data) {
        reader.ReportError(out, 4, __FILE__, __LINE__);
        return nullptr;
    }
    if (!hidden) {
        data->SetType("TvxProperties");
    } else {
        // Three outcomes: without the option the type is "Hidden_Metadata", with a text it is that
        // text, and with an empty text no type is set.
        const ConfigOption* option = FindOption(reader.options, String("adapters/JT/general/HiddenPropertyString"));
        if (!option) data->SetType("Hidden_Metadata");
        else if (!option->GetString().IsEmpty()) data->SetType(option->GetString());
    }
    return *slot = data;
}

static norix60::UserData* HiddenData(JTReader& reader, Result& out, norix60::UserData** hidden)
{
    return UserDataIn(reader, out, hidden, true);
}

// Works in three stages: the layers by layerMapping, then the properties one by one, then the
// sub-node mark. User data is made when a value needs it, so an output can stay null. An early
// return leaves what was added so far in the outputs for the caller.
Result& JTReader::ConvertProperties(Result& out, TvxHierarchy* node, norix60::AttribOwner* owner,
                                    norix60::UserData** properties, norix60::UserData** hidden)
{
    *properties = nullptr;
    *hidden = nullptr;
    if (!node) return out;

    const bool instanceOwner = IsInstanceOrProductInstance(owner);
    if (layerMapping == 1) {
        const bool viewOwner = owner && owner->Is(norix60::norixClassProductRevisionView);
        // A unit hierarchy takes its layers on its view and other nodes on their instance; for the
        // other kind of owner nothing is converted here.
        if (TvxCast<TvxUnitHierarchy>(node) ? viewOwner : instanceOwner) {
            ConvertLayerFilters(node, owner);
            ConvertNodeLayers(node, owner);
        }
    } else if (layerMapping == 0) {
        AddLayerFilterUserData(layerIndex, node, properties);
        const int layer = GetEntityLayer(layerIndex, node);
        if (layer >= 0) {
            if (!UserDataIn(*this, out, properties, false)) return out;
            norix60::UserValue* value = (*properties)->AddUserValue();
            if (!value) return Report(out, 4, __FILE__, __LINE__);
            value->SetTitle("LAYER");
            value->SetValue(String::Format("%d", layer));
        }
    }

    // An exact class test, unlike the one for the layers: an owner of a class derived from the
    // view gets no validation values.
    const bool viewOwner = owner && owner->IsExactly(norix60::norixClassProductRevisionView);
    // A key joins only once its value is in the user data, so of equal keys the first that
    // converts wins, and one that failed or belongs to the other kind of owner does not block a
    // later one.
    std::set<String> converted;
    for (int i = 0; i < node->numProps(); ++i) {
        TvxString rawKey;
        TvxProperty* property = nullptr;
        if (!node->getProp(i, rawKey, property) || !property) return Report(out, 3, "getProp", __FILE__, __LINE__);
        String key = PlainText(rawKey);

        if (IsSkippedKey(key, surrogateAssembly == 1)) {
            // On a view the skipped keys are offered to the validation group, except the surrogate
            // mark and the update types, which are just dropped.
            if (viewOwner && key != "JT_SURROGATE_ASM" && key != "PMI_ASSOCIATIVE_UPDATE_TYPES") {
                norix60::Property* validation = CreateValidationProperty(owner, rawKey);
                int subType = -1, count = 0;
                auto* validationCount = dynamic_cast<norix60::ValidationCount*>(validation);
                if (validationCount && property->getSubType(subType) && subType == TvxProperty::kInteger &&
                    property->getIntValue(count)) {
                    validationCount->SetValue(count);
                    AddPropertyToGroup(currentValidationGroup, validationCount, owner);
                }
                // Without an owner nothing else would delete the object, so it goes here.
                if (validation && !validation->GetOwner()) delete validation;
            }
            continue;
        }

        if (converted.count(key)) continue;
        int flags = 0;
        // An unreadable state counts as 0, a visible property of the node itself. With flags 3 an
        // instance puts the property into the hidden data and a view passes it over; with flags 2
        // the view hides it and the instance passes it over.
        if (!property->getState(flags)) flags = 0;
        // Bit 0: the property is the instance's; bit 1: it is hidden.
        if (instanceOwner != ((flags & 1) != 0)) continue;

        norix60::UserValue* value = nullptr;
        // A separate result, so that a failed property reaches out with its severities capped at
        // 1: an error of severity 2 arrives as 1, one of 0 stays 0.
        Result step;
        ConvertProperty(step, property, &value);
        if (!step.Ok() || !value) {
            // One property that cannot be read costs that property only.
            for (const norix_api::Error& e : step) out.AddError(e.code, e.severity < 1 ? e.severity : 1, e.message);
            out.AddError(525, 1, "\nWARNING: Failed to convert Property. Property ignored");
            delete value;
            continue;
        }
        out.Merge(step);
        norix60::UserData* data = UserDataIn(*this, out, flags & 2 ? hidden : properties, (flags & 2) != 0);
        if (!data) {
            delete value;
            return out;
        }
        // The value changes hands only when this succeeds; on a failure it is deleted and the
        // whole conversion ends, unlike a property that merely cannot be read.
        Result added = data->AddUserValue(value);
        if (!added.Ok()) {
            delete value;
            return out.Merge(added);
        }
        converted.insert(key);
    }

    if (TvxEnvironment::testOption(33, 1) && !instanceOwner && IsSubNode(node)) {
        norix60::UserData* data = HiddenData(*this, out, hidden);
        if (!data) return out;
        norix60::UserValue* value = data->AddUserValue();
        if (!value) return Report(out, 4, __FILE__, __LINE__);
        value->SetTitle("SUBNODE");
        value->SetValue("1");
    }
    return out;
}

// Unlike ConvertProperties it does not reset *hidden, so the identifiers join values that are
// already there, and a node without identifiers leaves the slot as it was.
Result& JTReader::ConvertPLMIdentifiers(Result& out, TvxHierarchy* node, norix60::UserData** hidden, int instanceMode)
{
    if (!node) return out;
    const bool onlyOwnKinds = node->isOfSubType(4) && instanceMode != 1;
    // Asked of every node for every kind: one text serves them all (a kind the node
    // lacks leaves it as it was, and is passed over).
    TvxString id;
    for (int kind = 1; kind <= 8; ++kind) {
        if (onlyOwnKinds && kind != 1 && kind != 2 && kind != 5) continue;
        if (!node->getReferenceId(kind, id) || id.isEmpty()) continue;
        norix60::UserData* data = HiddenData(*this, out, hidden);
        if (!data) return out;
        norix60::UserValue* value = data->AddUserValue();
        if (!value) return Report(out, 4, __FILE__, __LINE__);
        Result step = value->SetTitle(kIdentifierTitles[kind - 1]);
        if (step.Ok()) step = value->SetValue(PlainText(id));
        if (!step.Ok()) return out.Merge(step);
    }
    return out;
}

// Makes the value, then lets the converter of the sub-type fill it. The value comes without an
// owner and may be set even when out reports a failure, so the caller must add or delete it in
// both cases.
Result& JTReader::ConvertProperty(Result& out, TvxProperty* property, norix60::UserValue** value)
{
    *value = nullptr;
    if (!property) return out;
    int subType = -1;
    if (!property->getSubType(subType)) return Report(out, 3, "getSubType", __FILE__, __LINE__);
    *value = new norix60::UserValue(nullptr);
    if (!*value) return Report(out, 4, __FILE__, __LINE__);
    switch (subType) {
        case TvxProperty::kText: return ConvertInternalProperty(out, property, value);
        case TvxProperty::kInteger: return ConvertIntegerProperty(out, property, value);
        case TvxProperty::kReal: return ConvertRealProperty(out, property, value);
        case TvxProperty::kDate: return ConvertDateProperty(out, property, value);
        default:
            if (MessageHandler* handler = GetMessageHandler()) handler->Warning("MRV_UNEXPECTED_CASE", "TvxProperty", subType);
            return out;
    }
}

Result& JTReader::ConvertInternalProperty(Result& out, TvxProperty* property, norix60::UserValue** value)
{
    TvxString key, text;
    if (!property->getInternal(key, text)) return Report(out, 3, "getInternal", __FILE__, __LINE__);
    String converted = PlainText(text);
    // Replaces control characters, tabs and line breaks included: a tab between "a" and "b" gives
    // "a_b". The key is left as it is.
    if (sanitizeUserData)
        for (char16_t& c : converted.Units())
            if (c >= 1 && c <= 31) c = u'_';
    return FillValue(out, *value, norix60::eUserValueDataTypeString, key, converted);
}

Result& JTReader::ConvertIntegerProperty(Result& out, TvxProperty* property, norix60::UserValue** value)
{
    TvxString key;
    int number = 0;
    if (!property->getInternal(key, number)) return Report(out, 3, "getInternal", __FILE__, __LINE__);
    return FillValue(out, *value, norix60::eUserValueDataTypeInt, key, String::Format("%d", number));
}

Result& JTReader::ConvertRealProperty(Result& out, TvxProperty* property, norix60::UserValue** value)
{
    TvxString key;
    float number = 0;
    if (!property->getInternal(key, number)) return Report(out, 3, "getInternal", __FILE__, __LINE__);
    char text[64];
    bool exponent = false;
    {
        // The printing and the strtof in RealText both follow the locale; "C" makes the decimal
        // sign a point whatever the application has set.
        CLocaleScope c;
        std::snprintf(text, sizeof text, "%g", double(number));
        // "%g" turns to an exponent below 0.0001 and from 1000000 up: 0.00001 gives "1e-05" and
        // keeps that style, while 2.5 goes on to the fixed style as "2.500000".
        exponent = String(text).Find("e") >= 0;
        RealText(text, exponent, number);
    }
    FillValue(out, *value, norix60::eUserValueDataTypeReal, key, String(text));
    if (exponent && out.Ok()) out.Merge((*value)->SetFormat("%g"));
    return out;
}

Result& JTReader::ConvertDateProperty(Result& out, TvxProperty* property, norix60::UserValue** value)
{
    TvxString key;
    short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int utc = 0;
    if (!property->getInternal(key, year, month, day, hour, minute, second, utc))
        return Report(out, 3, "getInternal", __FILE__, __LINE__);
    // The month counts from 0 and is shifted, the day is not: 2020, 0, 5 at 7:08:09 gives
    // "2020-01-05T07:08:09".
    String text = String::Format("%04d-%02d-%02dT%02d:%02d:%02d", year, month + 1, day, hour, minute, second);
    if (utc) text += u'Z';
    return FillValue(out, *value, norix60::eUserValueDataTypeDateTime, key, text);
}

}  // namespace morvane
