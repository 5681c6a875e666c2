#pragma once

#include "norix_api/Export.h"
#include "norix_api/Map.h"
#include "norix_api/String.h"

namespace norix_api {

// The host's configuration: keys with text values; some entries also carry a
// pointer with a type label (host callbacks and streams). Keys compare exactly and
// keep the order in which they were first set.
class NORIX_API Configuration {
public:
    static constexpr const char* kCallbackLabel = "Callback functions";

    // True when the key is present; value then holds its text.
    bool Get(const String& key, String& value) const;
    bool Has(const String& key) const { return entries_.Contains(key); }
    void Set(const String& key, const String& value);

    void SetPointer(const String& key, void* pointer, const String& typeLabel = kCallbackLabel);
    // The pointer of the key when its label matches, else null.
    void* GetPointer(const String& key, const String& typeLabel = kCallbackLabel) const;

    bool Remove(const String& key) { return entries_.Remove(key); }
    size_t Count() const { return entries_.Count(); }

    struct Entry {
        String value;
        void* pointer = nullptr;
        String pointerLabel;
    };
    const Map<String, Entry>& Entries() const { return entries_; }

private:
    Map<String, Entry> entries_;
};

}  // namespace norix_api
