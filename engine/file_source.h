// Where the engine's files come from: one small interface that reads a whole
// file by name. The desktop, the web page and the tests read from a folder;
// an Android host adapts its asset manager to it and installs it with
// Assets::set_source(). Every asset the engine loads (images, fonts, particle
// files) is read through the source installed there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSource {
public:
    virtual ~FileSource() = default;

    /// Why a file could not be read.
    enum class Failure { not_found, too_large, unreadable };

    /// The whole file `name` (a path relative to the source, '/' between folders),
    /// or nothing with `why` set. Never throws.
    virtual std::optional<std::vector<unsigned char>> read(std::string_view name,
                                                           Failure& why) const = 0;

    /// A local file path for `name`, for front ends whose libraries open files
    /// themselves (the desktop's sound and font libraries); empty when the
    /// source has no such path (an archive, an asset manager).
    virtual std::string local_path(std::string_view name) const {
        (void)name;
        return {};
    }

    /// Files larger than this are refused: nothing the game ships comes near it.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
};

/// Files of one folder on the local file system.
class FolderFileSource : public FileSource {
public:
    explicit FolderFileSource(std::string folder) : folder_(std::move(folder)) {}
    const std::string& folder() const { return folder_; }

    std::optional<std::vector<unsigned char>> read(std::string_view name,
                                                   Failure& why) const override;
    std::string local_path(std::string_view name) const override;

private:
    std::string folder_;
};

/// A short phrase for a failure, as the debug log writes it ("not found").
std::string_view failure_text(FileSource::Failure why);

}  // namespace engine
