#pragma once

// PMI family: model views and the folders that group PMI (design groups, view sets).

#define TVX_CLASSES_PMI_VIEWS(CLASS)                                    \
    CLASS(TvxPMIModelView, TvxPMIGenericEntity, 148, TVX_FIELDS_TvxPMIModelView, TVX_EXTRAS_TvxPMIModelView) \
    CLASS(TvxPMIFolder, TvxPMIGenericEntity, 303, TVX_NONE, TVX_NONE)    \
    CLASS(TvxPMIDesignGroup, TvxPMIFolder, 151, TVX_NONE, TVX_NONE)      \
    CLASS(TvxPMIViewSet, TvxPMIFolder, 152, TVX_NONE, TVX_NONE)

// The entities a model view shows: id, CAD type and path of each.
#define TVX_FIELDS_TvxPMIModelView(F) F(DATA, TvxGeometryRefList, Members)

#define TVX_EXTRAS_TvxPMIModelView()                                                          \
    int addMember(int id, int cadType, const TvxString& path, int visibility);                \
    int numMembers() const { return static_cast<int>(fMembers.value().size()); }              \
    int getMember(int index, int& id, int& cadType, TvxString& path) const;
