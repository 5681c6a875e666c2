// The conversions of a node's content that the structure walk calls and that the
// reader's other parts fill in. Each one here converts nothing yet and reports
// nothing, so the walk runs through them unchanged.

#include "reader/JTReader.h"

namespace morvane {

// The node's CAD id label as an application reference; none until identities are
// converted.
norix60::ApplicationRef* JTReader::AddApplicationRef(TvxHierarchy*) { return nullptr; }

// Materials and colours onto a view or an instance.
Result& JTReader::ConvertMaterials(Result& out, TvxHierarchy*, norix60::AttribOwner*) { return out; }

// Properties as user data, made without an owner: the walk adds them to the owner
// (and deletes what it could not add). A property that cannot be converted is
// reported as warning 525, which ends nothing: the rest of the node converts.
Result& JTReader::ConvertProperties(Result& out, TvxHierarchy*, norix60::AttribOwner*, norix60::UserData** properties,
                                    norix60::UserData** hidden)
{
    *properties = nullptr;
    *hidden = nullptr;
    return out;
}

// PLM identifiers into the hidden-metadata user data (made without an owner).
Result& JTReader::ConvertPLMIdentifiers(Result& out, TvxHierarchy*, norix60::UserData**, int) { return out; }

// Display preferences, their unit, mass properties and sort order of a view.
Result& JTReader::ConvertDisplayPreferences(Result& out, TvxHierarchy*, norix60::ProductRevisionView**) { return out; }

Result& JTReader::ConvertDefaultSortOrder(Result& out, TvxHierarchy*, norix60::ProductRevisionView*) { return out; }

// What a discarded sub-node part lends to its representation.
Result& JTReader::AddNodeAttributes(Result& out, TvxHierarchy*, norix60::AttribOwner*) { return out; }

Result& JTReader::ConvertMassProperties(Result& out, TvxHierarchy*, norix60::Object*) { return out; }

// One design feature into its feature descriptions.
Result& JTReader::ConvertFeature(Result& out, TvxHierarchy*, norix60::ProductRevisionView*,
                                 norix60::FeatureDescriptions*, TvxFeature*)
{
    return out;
}

// The representations of a part (B-rep, XT bodies, shapes by level of detail ...);
// none yet.
Result& JTReaderInternal::ConvertRepresentations(Result& out, TvxHierarchy*,
                                                 norix_api::Array<norix60::Representation*>* representations)
{
    representations->Clear();
    return out;
}

// A representation that refers to the JT node itself; none yet.
Result& JTReaderInternal::AddJtReferenceRepresentation(Result& out, TvxHierarchy*, norix60::ProductRevisionView*,
                                                       norix60::Representation** representation)
{
    *representation = nullptr;
    return out;
}

}  // namespace morvane
