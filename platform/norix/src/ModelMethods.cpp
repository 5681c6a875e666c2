// The hand-written members that the model's table names with NX_METHOD.

#include <memory>
#include <vector>

#include "ModelSupport.h"
#include "ObjectInternal.h"
#include "norix60/Model.h"

namespace norix60 {

using norix_api::Array;
using norix_api::Handle;
using norix_api::Result;
using norix_api::String;
namespace model = norix_api::model;

namespace {

const norix_api::AttributeInfo* Location(const norix_api::Object* o)
{
    return norix_api::FindAttribute(o->GetClassInfo(), "location", 8);
}

}  // namespace

String Document::GetFileName() const
{
    auto* data = const_cast<Document*>(this)->GetRootData(false);
    return data ? data->fileName : String();
}

void Document::SetFileName(const String& name) { GetRootData(true)->fileName = name; }

bool ProductRevisionView::IsAssembly() const { return GetType() == ePartTypeAssembly; }

// A representation's content lives beside its location URI as handles: kernel bodies
// and toolkit entities that exist in memory only and are not written to the file.
Result Entity3D::AddHandle(const Handle& handle) { return AddHandle(handle, nullptr); }

// The keeper goes with the handle: when the location is set anew or the object goes,
// so does the keeper.
Result Entity3D::AddHandle(const Handle& handle, std::shared_ptr<void> keeper)
{
    if (model::AccessorFails(this, "AddHandle")) return model::Refused(this, "AddHandle");
    norix_api::AttributeSlot& s = MakeSlot(Location(this));
    if (!s.refs) s.refs.MakeEmpty();
    norix_api::RefItem item;
    item.SetForeign(norix_api::ForeignRef{handle, std::move(keeper)});
    s.refs->push_back(std::move(item));
    return Result();
}

std::size_t Entity3D::NumberOfHandles() const
{
    const norix_api::AttributeSlot* s = FindSlot(Location(this));
    std::size_t n = 0;
    if (s && s->refs)
        for (const norix_api::RefItem& item : *s->refs)
            if (item.Foreign()) ++n;
    return n;
}

Handle Entity3D::GetHandle(std::size_t i) const
{
    Array<Handle> all = GetHandles();
    return i < all.Count() ? all[i] : Handle();
}

Array<Handle> Entity3D::GetHandles() const
{
    Array<Handle> out;
    const norix_api::AttributeSlot* s = FindSlot(Location(this));
    if (s && s->refs)
        for (const norix_api::RefItem& item : *s->refs)
            if (item.Foreign()) out.Append(item.Foreign()->handle);
    return out;
}

Result Geometry::SetColour(double red, double green, double blue, double alpha)
{
    return SetColour(Array<double>{red, green, blue, alpha});
}

Result Geometry::SetFillColour(double red, double green, double blue)
{
    return SetFillColour(Array<double>{red, green, blue});
}

Result DatumDesignFeature::SetControlDirections(int a, int b, int c)
{
    return SetControlDirections(Array<int>{a, b, c});
}

// A dimension's own texts are the Ann3DDimensionText elements of exactly that class:
// its dual and reference texts are of subclasses.
Array<Ann3DDimensionText*> Dimension::GetDimensionTexts() const
{
    Array<Ann3DDimensionText*> out;
    for (Object* o : GetElements())
        if (o->IsExactly(norixClassAnn3DDimensionText)) out.Append(static_cast<Ann3DDimensionText*>(o));
    return out;
}

std::size_t Dimension::NumberOfDimensionTexts() const { return GetDimensionTexts().Count(); }

Ann3DDimensionText* Dimension::GetDimensionText(std::size_t i) const
{
    Array<Ann3DDimensionText*> all = GetDimensionTexts();
    return i < all.Count() ? all[i] : nullptr;
}

Ann3DDimensionText* Dimension::AddDimensionText()
{
    return static_cast<Ann3DDimensionText*>(model::NewElement(this, norixClassAnn3DDimensionText, "AddDimensionText"));
}

}  // namespace norix60
