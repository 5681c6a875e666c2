#pragma once

#include "norix_api/Export.h"
#include "norix_api/String.h"

namespace norix_api {

class Object;

// A reference to an SDK object, or to a foreign object with a type text
// (JT objects travel between adapters as handles of type "JT").
class NORIX_API Handle {
public:
    Handle() = default;
    explicit Handle(Object* object) : object_(object), isObject_(true) {}
    Handle(void* data, const String& type) : data_(data), type_(type) {}

    bool IsObject() const { return isObject_; }
    Object* GetObject() const { return object_; }
    void* GetData() const { return isObject_ ? static_cast<void*>(object_) : data_; }
    const String& GetType() const { return type_; }
    bool IsNull() const { return GetData() == nullptr; }

    bool operator==(const Handle& o) const = default;

private:
    Object* object_ = nullptr;
    void* data_ = nullptr;
    String type_;
    bool isObject_ = false;
};

}  // namespace norix_api
