// Pictures decoded ahead on worker threads must be the very pixels the engine
// decodes itself, and asking for one is never a dead end.
#include "player/image_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/file_source.h"

namespace {

std::vector<std::string> asset_images() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(ASSET_DIR)) {
        if (entry.path().extension() == ".png") names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(ImageLoaderTest, DecodesEveryAssetAsTheEngineDoes) {
    engine::Assets::set_root(ASSET_DIR);
    player::ImageLoader loader(ASSET_DIR, 2);
    const std::vector<std::string> names = asset_images();
    ASSERT_FALSE(names.empty());
    loader.prefetch(names);
    int compared = 0;
    for (const std::string& name : names) {
        player::DecodedImage ahead;
        int width = 0, height = 0;
        const std::vector<unsigned char> own = engine::Assets::decode_rgba(name, width, height);
        // Taken before a worker got to it, the caller decodes it itself.
        if (!loader.take(name, ahead)) continue;
        ++compared;
        EXPECT_EQ(ahead.width, width) << name;
        EXPECT_EQ(ahead.height, height) << name;
        EXPECT_TRUE(ahead.rgba == own) << name;
    }
    EXPECT_GT(compared, 0);
    engine::Assets::set_root(".");
}

TEST(ImageLoaderTest, WhatIsNotReadyIsLeftToTheCaller) {
    player::ImageLoader loader(ASSET_DIR, 1);
    player::DecodedImage image;
    // Never asked for.
    EXPECT_FALSE(loader.take("mainscreen_bg.png", image));
    // Asked for, but not a picture that exists.
    loader.prefetch({"no such picture.png"});
    EXPECT_FALSE(loader.take("no such picture.png", image));
    // Asked for and ready (or decoding, which take waits for), then handed over once.
    loader.prefetch({"mainscreen_bg.png"});
    std::string name;
    bool ready = false;
    for (int i = 0; i < 100000 && !ready; ++i) {
        ready = loader.take_any(name, image);
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready);
    EXPECT_EQ(name, "mainscreen_bg.png");
    EXPECT_GT(image.width, 0);
    EXPECT_FALSE(loader.take("mainscreen_bg.png", image));
}

// A picture handed over and let go with its screen is decoded again when a
// later screen asks for it.
TEST(ImageLoaderTest, ALaterScreenGetsAPictureAgain) {
    player::ImageLoader loader(ASSET_DIR, 1);
    auto wait_for_one = [&loader](std::string& name, player::DecodedImage& image) {
        for (int i = 0; i < 100000; ++i) {
            if (loader.take_any(name, image)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    std::string name;
    player::DecodedImage image;
    for (int screen = 0; screen < 2; ++screen) {
        loader.prefetch({"mainscreen_bg.png"});
        ASSERT_TRUE(wait_for_one(name, image)) << "screen " << screen;
        EXPECT_EQ(name, "mainscreen_bg.png");
    }
}

// The workers read through whatever source the game's files come from.
TEST(ImageLoaderTest, PicturesAreReadThroughTheSourceItIsGiven) {
    class OnePicture : public engine::FileSource {
    public:
        std::optional<std::vector<unsigned char>> read(std::string_view name,
                                                       Failure& why) const override {
            if (name == "packed/title.png") return folder.read("mainscreen_bg.png", why);
            why = Failure::not_found;
            return std::nullopt;
        }
        engine::FolderFileSource folder{ASSET_DIR};
    };
    player::ImageLoader loader(std::make_shared<OnePicture>(), 1);
    loader.prefetch({"packed/title.png", "mainscreen_bg.png"});
    std::string name;
    player::DecodedImage image;
    bool ready = false;
    for (int i = 0; i < 100000 && !ready; ++i) {
        ready = loader.take_any(name, image);
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready);
    EXPECT_EQ(name, "packed/title.png");
    EXPECT_GT(image.width, 0);
    // The folder's own name is nothing to this source.
    EXPECT_FALSE(loader.take("mainscreen_bg.png", image));
}

}  // namespace
