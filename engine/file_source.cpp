/*
 * Reads a whole file from a local folder, checking its kind, whether it opens and its size before
 * any buffer is allocated. Each failure ends with a reason and no partial content.
 */
#include "engine/file_source.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace engine {

// Folders `data` and `data/` both turn `a.png` into `data/a.png`; an empty folder leaves the name
// unchanged.
std::string FolderFileSource::local_path(std::string_view name) const {
    std::string path = folder_;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    return path;
}

std::optional<std::vector<unsigned char>> FolderFileSource::read(std::string_view name,
                                                                 Failure& why) const {
    const std::string path = local_path(name);
    // A folder opens like a file on some systems and claims an absurd size.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        why = Failure::not_found;
        return std::nullopt;
    }
    // Opened at the end, so tellg() gives the size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        why = Failure::not_found;
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    // The negative case is tested first, so the cast never sees it. A file of exactly the limit is
    // accepted.
    if (size < 0 || static_cast<unsigned long long>(size) > kMaxFileBytes) {
        why = size < 0 ? Failure::unreadable : Failure::too_large;
        return std::nullopt;
    }
    std::vector<unsigned char> bytes(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    // A read that comes up short also sets the fail state.
    if (!in) {
        why = Failure::unreadable;
        return std::nullopt;
    }
    return bytes;
}

std::string_view failure_text(FileSource::Failure why) {
    switch (why) {
        case FileSource::Failure::not_found:
            return "not found";
        case FileSource::Failure::too_large:
            return "too large";
        case FileSource::Failure::unreadable:
            return "unreadable";
    }
    return "unreadable";
}

}  // namespace engine
