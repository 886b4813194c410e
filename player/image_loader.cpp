/*
 * Turns encoded image files into packed RGBA pixels on worker threads and passes finished ones to
 * the caller. A name travels from queue_ through a decode into done_, with states_ recording where
 * it stands. One mutex guards all three and is released while a file is decoded. prefetch wakes
 * the workers through wake_; they report back through finished_, on which take waits.
 */
#include "player/image_loader.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/file_source.h"

namespace player {
namespace {

// SDL_image decodes safely on any thread; the engine's own loader keeps
// shared state and stays on the main one.
bool decode(const engine::FileSource& source, const std::string& name, DecodedImage& image) {
    engine::FileSource::Failure why{};
    const auto bytes = source.read(name, why);
    if (!bytes || bytes->empty()) return false;
    // The stream points into bytes without copying, so bytes must outlive this call; the 1 has
    // SDL_image close the stream, on failure too.
    SDL_Surface* loaded =
        IMG_Load_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
    if (!loaded) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    image.width = rgba->w;
    image.height = rgba->h;
    image.rgba.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    // A surface's pitch may be larger than width * 4, so rows are copied one by one to leave the
    // padding out.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(&image.rgba[static_cast<size_t>(y) * rgba->w * 4],
                    static_cast<const unsigned char*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace

// workers_ is the last member declared, so the mutex, queue and maps exist before the first thread
// uses them.
ImageLoader::ImageLoader(std::shared_ptr<const engine::FileSource> source, int threads)
    : source_(std::move(source)) {
    for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

ImageLoader::ImageLoader(std::string folder, int threads)
    : ImageLoader(std::make_shared<engine::FolderFileSource>(std::move(folder)), threads) {}

ImageLoader::~ImageLoader() {
    {
        // Set under the lock, or a worker between testing the flag and falling asleep could miss
        // the wake-up and the join would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ImageLoader::prefetch(const std::vector<std::string>& names) {
    {
        std::lock_guard lock(mutex_);
        // Pushing to the front in reverse keeps the caller's order: a, b, c is pushed as c, b, a,
        // and a is decoded first.
        for (auto it = names.rbegin(); it != names.rend(); ++it) {
            auto [state, fresh] = states_.try_emplace(*it, State::queued);
            // Handed over before, it may be wanted again by a later screen.
            if (!fresh && state->second != State::queued && state->second != State::taken) continue;
            if (!fresh && state->second == State::queued) std::erase(queue_, *it);
            state->second = State::queued;
            queue_.push_front(*it);
        }
    }
    wake_.notify_all();
}

void ImageLoader::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        const std::string name = queue_.front();
        queue_.pop_front();
        states_[name] = State::decoding;
        lock.unlock();
        DecodedImage image;
        const bool ok = decode(*source_, name, image);
        lock.lock();
        // The pixels are stored before the state says done, under one lock, so a finished name has
        // its entry in done_.
        if (ok) done_[name] = std::move(image);
        states_[name] = ok ? State::done : State::failed;
        finished_.notify_all();
    }
}

bool ImageLoader::take(const std::string& name, DecodedImage& image) {
    std::unique_lock lock(mutex_);
    auto state = states_.find(name);
    if (state == states_.end()) return false;
    if (state->second == State::queued) {
        // Nobody has started on it: the caller is quicker doing it itself.
        std::erase(queue_, name);
        state->second = State::taken;
        return false;
    }
    finished_.wait(lock, [&] { return state->second != State::decoding; });
    if (state->second != State::done) return false;
    image = std::move(done_[name]);
    done_.erase(name);
    state->second = State::taken;
    return true;
}

// An image being decoded is in neither done_ nor queue_, so this leaves it alone and it can still
// arrive in done_ afterwards.
void ImageLoader::forget_except(const std::vector<std::string>& keep) {
    std::lock_guard lock(mutex_);
    for (auto it = done_.begin(); it != done_.end();) {
        if (std::find(keep.begin(), keep.end(), it->first) != keep.end()) {
            ++it;
            continue;
        }
        // The state is written first because erasing the entry destroys the key it->first refers
        // to.
        states_[it->first] = State::taken;
        it = done_.erase(it);
    }
    std::erase_if(queue_, [&](const std::string& name) {
        if (std::find(keep.begin(), keep.end(), name) != keep.end()) return false;
        states_[name] = State::taken;
        return true;
    });
}

// Does not wait for a decode, and which image comes out follows the hash map's order, not the
// order of the requests.
bool ImageLoader::take_any(std::string& name, DecodedImage& image) {
    std::lock_guard lock(mutex_);
    if (done_.empty()) return false;
    auto it = done_.begin();
    name = it->first;
    image = std::move(it->second);
    done_.erase(it);
    states_[name] = State::taken;
    return true;
}

}  // namespace player
