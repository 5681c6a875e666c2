#pragma once

// The floors of the roads: the plain work on the same bytes. A write reads PLM XML and
// writes JT: its floor is a pugixml parse of the same file and one fwrite of the same
// JT bytes. A read reads JT and writes PLM XML: its floor is one fread of the same JT
// file and a pugixml save of the same PLM XML text.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <pugixml.hpp>

namespace benchsupport {

// Read into one block of the file's size: growing a vector would leave the blocks it
// outgrew with the allocator, which the work measured after might reuse unseen.
inline std::vector<char> FileBytes(const std::filesystem::path& file)
{
    std::vector<char> bytes(std::filesystem::file_size(file));
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
    return bytes;
}

inline void WriteFloor(const std::filesystem::path& plmxml, const std::vector<char>& jtBytes,
                       const std::filesystem::path& jtOut)
{
    pugi::xml_document xml;
    if (!xml.load_file(plmxml.c_str())) std::abort();
    std::FILE* f = std::fopen(jtOut.c_str(), "wb");
    if (!f || std::fwrite(jtBytes.data(), 1, jtBytes.size(), f) != jtBytes.size()) std::abort();
    std::fclose(f);
}

// parsed: the PLM XML text the read writes, parsed before the run.
inline void ReadFloor(const std::filesystem::path& jt, const pugi::xml_document& parsed,
                      const std::filesystem::path& plmxmlOut)
{
    const std::vector<char> bytes = FileBytes(jt);
    if (!parsed.save_file(plmxmlOut.c_str(), "  ")) std::abort();
}

}  // namespace benchsupport
