#pragma once

// What an operation left behind, in forms that tests compare as a whole.

#include <filesystem>
#include <set>
#include <string>

#include "norix_api/Result.h"

namespace testsupport {

// The files below dir, relative to it with '/' between folders; files with the
// extension left out (such as the input documents) are not listed.
inline std::set<std::string> FilesIn(const std::filesystem::path& dir, const std::string& leftOut = "")
{
    std::set<std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
        if (e.is_regular_file() && (leftOut.empty() || e.path().extension() != leftOut))
            files.insert(std::filesystem::relative(e.path(), dir).generic_string());
    return files;
}

// One line "code/severity message" per error of the result.
inline std::string ErrorLines(const norix_api::Result& r)
{
    std::string out;
    for (const norix_api::Error& e : r)
        out += std::to_string(e.code) + "/" + std::to_string(e.severity) + " " + e.message.ToUtf8() + "\n";
    return out;
}

}  // namespace testsupport
