#pragma once

#include "norix_api/Array.h"
#include "norix_api/Export.h"
#include "norix_api/Handle.h"
#include "norix_api/String.h"

namespace norix_api {

// The value of a reference attribute: its URIs ("#id", "other.plmxml#id", a location
// text) and the handles it carries (SDK objects, or foreign data such as kernel bodies
// and toolkit entities that live only in memory).
class NORIX_API Reference {
public:
    Reference() = default;
    explicit Reference(const String& uri) { uris_.Append(uri); }
    explicit Reference(const Handle& handle) { handles_.Append(handle); }

    void AddURI(const String& uri) { uris_.Append(uri); }
    void AddHandle(const Handle& handle) { handles_.Append(handle); }
    const Array<String>& GetURIs() const { return uris_; }
    const Array<Handle>& GetHandles() const { return handles_; }
    bool IsEmpty() const { return uris_.IsEmpty() && handles_.IsEmpty(); }
    void Clear()
    {
        uris_.Clear();
        handles_.Clear();
    }

private:
    Array<String> uris_;
    Array<Handle> handles_;
};

}  // namespace norix_api
