// Decodes the game's pictures on worker threads ahead of need. A new screen's
// images are asked for when the screen is built, so they are ready when the
// fade first shows it. Whatever is not ready yet (an image swapped in later)
// is decoded on the spot.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {
class FileSource;
}

namespace player {

/// An image as RGBA8 pixels, rows top to bottom.
struct DecodedImage {
    std::vector<unsigned char> rgba;
    int width = 0, height = 0;
};

class ImageLoader {
public:
    /// Starts `threads` workers on the images `source` reads.
    ImageLoader(std::shared_ptr<const engine::FileSource> source, int threads);
    /// Starts `threads` workers on the images of `folder`.
    ImageLoader(std::string folder, int threads);
    /// Stops the workers; images still queued are dropped.
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    /// Moves these images to the front of the queue.
    void prefetch(const std::vector<std::string>& names);

    /// Hands over a decoded image and forgets it: waits while a worker is on
    /// it; false when it is not decoded or queued (the caller decodes it) or
    /// could not be decoded.
    bool take(const std::string& name, DecodedImage& image);
    /// Drops the decoded and queued images that are not in `keep`.
    void forget_except(const std::vector<std::string>& keep);
    /// Hands over one image that is ready, if any.
    bool take_any(std::string& name, DecodedImage& image);

private:
    enum class State { queued, decoding, done, failed, taken };
    void work();

    std::shared_ptr<const engine::FileSource> source_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<std::string> queue_;
    std::unordered_map<std::string, State> states_;
    std::unordered_map<std::string, DecodedImage> done_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace player
