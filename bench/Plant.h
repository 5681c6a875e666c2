#pragma once

// Generated PLM XML documents of a plant: instances of 100 parts, either all in one
// assembly ("flat") or in a tree of assemblies ten wide with 100 instances under each
// assembly of the last level ("deep"). With appearance, parts carry materials, colours
// and user data, and every eleventh instance a colour of its own.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace benchsupport {

enum class PlantShape { Flat, Deep };

struct PlantSpec {
    PlantShape shape = PlantShape::Flat;
    int instances = 1000;  // part instances; a deep plant adds those of its assemblies
    bool appearance = false;
};

inline constexpr int kPlantParts = 100;

inline void WritePlantParts(std::ostream& out, const PlantSpec& spec)
{
    for (int p = 0; p < kPlantParts; ++p) {
        out << "<ProductRevisionView id=\"p" << p << "\" name=\"Part " << p << "\" type=\"solid\"";
        if (spec.appearance && p % 3 == 0) out << " materialRef=\"#m" << p % 5 << "\"";
        if (!spec.appearance) {
            out << "/>\n";
            continue;
        }
        out << "><UserData type=\"TvxProperties\"><UserValue title=\"Number\" value=\"" << 1000 + p
            << "\" type=\"int\"/></UserData>";
        if (p % 7 == 0)
            out << "<PropertyGroup><Colour name=\"C" << p << "\" diffuse=\"0." << p % 10 << " 0.5 0.25\" alpha=\"1\"/></PropertyGroup>";
        out << "</ProductRevisionView>\n";
    }
}

// An id of a letter and a number, built by appending (GCC 12 warns falsely on
// literal + string at -O3).
inline std::string PlantId(char letter, int number)
{
    std::string id(1, letter);
    id += std::to_string(number);
    return id;
}

inline void WritePlantInstance(std::ostream& out, const PlantSpec& spec, const std::string& id, int i,
                               const std::string& partRef)
{
    out << "<Instance id=\"" << id << "\" name=\"Part " << i % kPlantParts << " #" << i << "\" partRef=\"#" << partRef
        << "\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 " << (i % 317) * 0.01 << " " << (i / 317) * 0.01 << " 0 1</Transform>";
    if (spec.appearance && i % 11 == 0)
        out << "<PropertyGroup><Colour diffuse=\"0.9 0." << i % 10 << " 0.1\" alpha=\"1\"/></PropertyGroup>";
    out << "</Instance>\n";
}

inline void WritePlant(std::ostream& out, const PlantSpec& spec)
{
    out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<PLMXML xmlns=\"http://www.plmxml.org/Schemas/PLMXMLSchema\" schemaVersion=\"6\" author=\"bench\">\n"
           "<ProductDef id=\"pd\" name=\"Plant\">\n";
    if (spec.appearance)
        for (int m = 0; m < 5; ++m)
            out << "<Material id=\"m" << m << "\" name=\"Steel " << m << "\" diffuse=\"0.5 0.5 0." << m
                << "\" ambient=\"0.2 0.2 0.2\" alpha=\"1\"/>\n";
    out << "<InstanceGraph id=\"ig\" rootRefs=\"top\">\n<Instance id=\"top\" partRef=\"#a\"/>\n";
    WritePlantParts(out, spec);
    if (spec.shape == PlantShape::Flat) {
        out << "<ProductRevisionView id=\"a\" name=\"Plant\" type=\"assembly\" instanceRefs=\"";
        for (int i = 0; i < spec.instances; ++i) out << (i ? " i" : "i") << i;
        out << "\"/>\n";
        for (int i = 0; i < spec.instances; ++i) WritePlantInstance(out, spec, PlantId('i', i), i, PlantId('p', i % kPlantParts));
    } else {
        // Assemblies are named by their path of digits below the top one ("a", "a3", "a31", ...).
        int levels = 0;
        for (int leaves = 1; leaves * kPlantParts < spec.instances; leaves *= 10) ++levels;
        int next = 0;  // the next part instance
        struct Level {
            std::string id;
            int depth;
        };
        std::vector<Level> open{{"a", 0}};
        while (!open.empty()) {
            Level l = open.back();
            open.pop_back();
            out << "<ProductRevisionView id=\"" << l.id << "\" name=\"Assembly " << l.id << "\" type=\"assembly\" instanceRefs=\"";
            if (l.depth < levels) {
                for (int c = 0; c < 10; ++c) out << (c ? " " : "") << "u" << l.id << c;
                out << "\"/>\n";
                for (int c = 9; c >= 0; --c) open.push_back({l.id + std::to_string(c), l.depth + 1});
                for (int c = 0; c < 10; ++c)
                    out << "<Instance id=\"u" << l.id << c << "\" name=\"Assembly " << l.id << c << "\" partRef=\"#" << l.id << c
                        << "\"><Transform>1 0 0 0 0 1 0 0 0 0 1 0 " << c << " 0 0 1</Transform></Instance>\n";
            } else {
                int first = next, last = std::min(spec.instances, next + kPlantParts);
                for (int i = first; i < last; ++i) out << (i > first ? " i" : "i") << i;
                out << "\"/>\n";
                for (int i = first; i < last; ++i) WritePlantInstance(out, spec, PlantId('i', i), i, PlantId('p', i % kPlantParts));
                next = last;
            }
        }
    }
    out << "</InstanceGraph></ProductDef>\n</PLMXML>\n";
}

}  // namespace benchsupport
