// Model views, their members, and the content of model-view lists, view sets and
// design groups. Not read yet.

#include "pmireader/PartPMI.h"
#include "reader/JTReader.h"

namespace morvane {

Result& JTReader::ConvertModelView(Result& out, TvxHierarchy*, norix60::ProductRevisionView*, ModelViewAssociations&,
                                   ProductViewsByName&, ProductViewsByModelView&)
{
    return out;
}

Result& JTReader::ConvertModelViewContent(Result& out, TvxHierarchy*, norix60::ProductRevisionView*, ProductViewsByName&,
                                          int)
{
    return out;
}

Result& JTReader::ConvertModelViewList(Result& out, TvxHierarchy*, norix60::ProductRevisionView*,
                                       ProductViewsByModelView&)
{
    return out;
}

}  // namespace morvane
