#pragma once
// What a folder's tree holds, to show that something outside the app's home was left as it was:
// every item's name, mode and (for a file) contents.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

namespace testsupport {

// The item's permission bits (a link's own), 0 when it cannot be read.
inline unsigned modeOf(const std::filesystem::path& item) {
    struct stat st {};
    if (::lstat(item.c_str(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

inline std::string contentsOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every item under a folder (the folder itself as ""), with its mode and a file's contents (a
// long file's as its size and hash, so that a failure prints a line).
inline std::map<std::string, std::string> folderSnapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> items{{"", std::to_string(modeOf(folder))}};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string line = std::to_string(modeOf(entry.path()));
        if (entry.is_regular_file()) {
            const std::string contents = contentsOf(entry.path());
            line += " " + (contents.size() <= 64 ? contents
                                                 : std::to_string(contents.size()) + " bytes, hash " +
                                                       std::to_string(std::hash<std::string>{}(contents)));
        }
        items[entry.path().lexically_relative(folder).string()] = line;
    }
    return items;
}

}  // namespace testsupport
