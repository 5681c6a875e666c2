#pragma once

// What the host gives back to the adapter after a read, before it saves the document.

#include <cstddef>

#include "norix60/Model.h"

namespace plmxmljt {

// Every handle the document was given that may hold a JT object: those of its
// representations and compound representations and of its external files. The
// adapter holds an object once for each such handle, and looks each one up among
// its holds before it lets go, so handles of other kinds release nothing. The read
// puts its external files directly under the document: they need no walk below it.
inline norix_api::Array<norix_api::Handle> HeldHandles(norix60::Document* document)
{
    norix_api::Array<norix_api::Handle> held;
    for (norix_api::Object* o : document->GetElementsByClass("Entity3D"))
        for (const norix_api::Handle& h : static_cast<norix60::Entity3D*>(o)->GetHandles())
            if (!h.IsObject()) held.Append(h);
    for (std::size_t i = 0; i < document->NumberOfElements(); ++i) {
        norix_api::Object* o = document->GetElement(i);
        norix_api::Handle h;
        if (o->Is(norix60::norixClassExternalFile) &&
            static_cast<norix60::ExternalFile*>(o)->ResolveLocationURI(h).Ok() && !h.IsObject())
            held.Append(h);
    }
    return held;
}

}  // namespace plmxmljt
