#pragma once

// PLM XML elements as indented text, for comparing what a conversion made as a whole.

#include <algorithm>
#include <string>
#include <vector>

#include "norix60/Model.h"

namespace testsupport {

// What a reference attribute names: the class (and name) of each object it resolves
// to, or its text when it names no object of the document.
inline std::string ReferenceText(const norix_api::Object* object, const norix_api::String& attribute)
{
    norix_api::Array<norix_api::Handle> handles;
    std::string out;
    if (object->ResolveAttributeValue(attribute, handles).Ok()) {
        for (const norix_api::Handle& h : handles) {
            if (!h.IsObject() || !h.GetObject()) {
                out.clear();
                break;
            }
            norix_api::String name;
            h.GetObject()->GetAttributeValue("name", name);
            out += (out.empty() ? "->" : ",->") + h.GetObject()->GetClassName().ToUtf8();
            if (!name.IsEmpty()) out += "(" + name.ToUtf8() + ")";
        }
    }
    if (out.empty()) {
        norix_api::String text;
        object->GetAttributeValue(attribute, text);
        out = text.ToUtf8();
    }
    return out;
}

// One line per element: its class, then its attributes but the id, sorted by name (references as
// ReferenceText gives them), then its content; elements below it indented by two.
inline std::string DescribeElement(const norix_api::Object* object, int depth = 0)
{
    if (!object) return "-\n";
    std::string out(size_t(depth) * 2, ' ');
    out += object->GetClassName().ToUtf8();
    std::vector<std::string> names;
    for (const norix_api::String& n : object->GetAttributeNames())
        if (n != "id") names.push_back(n.ToUtf8());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        const bool reference = n.size() > 3 && (n.ends_with("Ref") || n.ends_with("Refs"));
        norix_api::String value;
        object->GetAttributeValue(norix_api::String(n), value);
        out += " " + n + "=" + (reference ? ReferenceText(object, norix_api::String(n)) : value.ToUtf8());
    }
    norix_api::String content;
    if (object->HasContent() && object->GetContent(content).Ok()) out += " \"" + content.ToUtf8() + "\"";
    out += "\n";
    for (norix_api::Object* child : object->GetElements()) out += DescribeElement(child, depth + 1);
    return out;
}

}  // namespace testsupport
