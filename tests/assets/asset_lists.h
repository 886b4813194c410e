// Reads the asset lists of assets/ (manifest.tsv, sounds.tsv) the way the tests need them:
// file names and sizes, independently of the generator's own reader.
#pragma once

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace asset_test {

inline const std::string kAssetDir = SURGERY_ASSET_DIR;
inline const std::string kSourceDir = SURGERY_ASSET_SOURCE_DIR;

/// A TAB-separated line that is not a comment, a blank or the header.
struct Row {
    std::vector<std::string> cols;
    int line = 0;
};

inline std::vector<Row> read_rows(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#' || line.rfind("file\t", 0) == 0) continue;
        Row row{{}, n};
        std::stringstream fields(line);
        for (std::string col; std::getline(fields, col, '\t');) row.cols.push_back(col);
        rows.push_back(row);
    }
    return rows;
}

/// Pixel size of an image of the manifest.
struct Size {
    int w = 0, h = 0;
};

/// Every image of the manifest with its size, by file name.
inline const std::map<std::string, Size>& manifest_sizes() {
    static const std::map<std::string, Size> sizes = [] {
        std::map<std::string, Size> out;
        for (const Row& row : read_rows(kSourceDir + "/manifest.tsv"))
            if (row.cols.size() >= 3)
                out[row.cols[0]] = {std::stoi(row.cols[1]), std::stoi(row.cols[2])};
        return out;
    }();
    return sizes;
}

/// Every sound file of sounds.tsv.
inline std::vector<std::string> sound_files() {
    std::vector<std::string> out;
    for (const Row& row : read_rows(kSourceDir + "/sounds.tsv"))
        if (!row.cols.empty()) out.push_back(row.cols[0]);
    return out;
}

}  // namespace asset_test
