// Where assets come from: a host can install its own file source (an asset
// manager, an archive) and every image, particle file and font is then read
// through it and nowhere else; the folder source reads a whole file or nothing.
#include "engine/file_source.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine_fixture.h"

namespace {

using engine::FileSource;
using engine::Size;
using engine_test::EngineTest;
using Bytes = std::vector<unsigned char>;
using Names = std::vector<std::string>;

Bytes file_bytes(const std::string& name) {
    FileSource::Failure why{};
    auto bytes = engine::FolderFileSource(TEST_DATA_DIR).read(name, why);
    if (!bytes) ADD_FAILURE() << "test data " << name << " cannot be read";
    return bytes.value_or(Bytes{});
}

/// Files held in memory under names of its own, as an asset manager keeps
/// them; it answers a failure of the host's choice for every other name and
/// remembers each name it was asked for.
class MemorySource : public FileSource {
public:
    std::optional<Bytes> read(std::string_view name, Failure& why) const override {
        asked.emplace_back(name);
        if (auto it = files.find(std::string(name)); it != files.end()) return it->second;
        why = failure;
        return std::nullopt;
    }

    std::map<std::string, Bytes> files;
    Failure failure = Failure::not_found;
    mutable Names asked;
};

class FileSourceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The folder holds nothing under the source's names: a file found came from the source.
        source->files["art/tool.png"] = file_bytes("tool_40x20.png");
        source->files["fx/burst.plist"] = file_bytes("burst.plist");
        source->files["fx/star.png"] = file_bytes("star.png");
        source->files["fonts/cut.ttf"] = file_bytes("truncated_font.ttf");
        engine::Assets::set_source(source);
    }

    std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
};

TEST_F(FileSourceTest, ImagesParticleFilesAndFontsAreReadThroughTheInstalledSource) {
    auto sprite = engine::Sprite::create("art/tool.png");
    EXPECT_EQ(sprite->content_size(), (Size{40, 20}));

    // A particle file's texture is looked for beside the file, through the same source.
    auto effect = engine::ParticleSystem::create("fx/burst.plist");
    EXPECT_TRUE(effect->is_loaded());

    // The font's bytes came from the source: it is refused for what it holds, not as absent.
    auto label = engine::Label::create_with_ttf("Hi", "fonts/cut.ttf", 30);
    EXPECT_EQ(label->content_size(), (Size{0, 0}));
    ASSERT_EQ(log_lines.size(), 1u);
    EXPECT_NE(log_lines[0].find("not a readable font"), std::string::npos) << log_lines[0];

    EXPECT_EQ(source->asked,
              (Names{"art/tool.png", "fx/burst.plist", "fx/star.png", "fonts/cut.ttf"}));
    EXPECT_EQ(missing, Names{"fonts/cut.ttf"});
    // The source has no files on disk, so libraries that open paths get none.
    EXPECT_EQ(engine::Assets::full_path("art/tool.png"), "");
}

TEST_F(FileSourceTest, AFileTheSourceCannotGiveIsReportedOnceWithItsReason) {
    const struct {
        FileSource::Failure failure;
        const char* why;
    } cases[] = {{FileSource::Failure::not_found, "not found"},
                 {FileSource::Failure::too_large, "too large"},
                 {FileSource::Failure::unreadable, "unreadable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Assets::clear_caches();
        missing.clear();
        log_lines.clear();
        source->failure = c.failure;
        EXPECT_EQ(engine::Sprite::create("art/gone.png")->content_size(), (Size{0, 0}));
        EXPECT_FALSE(engine::Assets::read("art/gone.png"));
        EXPECT_EQ(missing, Names{"art/gone.png"});
        ASSERT_EQ(log_lines.size(), 1u);
        EXPECT_EQ(log_lines[0], std::string("asset art/gone.png: ") + c.why);
    }
}

TEST_F(FileSourceTest, InstallingNoSourceGoesBackToTheFolderAndForgetsWhatTheSourceGave) {
    EXPECT_EQ(engine::Sprite::create("art/tool.png")->content_size(), (Size{40, 20}));
    engine::Assets::set_source(nullptr);
    // The folder of the last root serves again; the source's image is not kept.
    EXPECT_EQ(engine::Sprite::create("tool_40x20.png")->content_size(), (Size{40, 20}));
    EXPECT_EQ(engine::Sprite::create("art/tool.png")->content_size(), (Size{0, 0}));
    EXPECT_EQ(missing, Names{"art/tool.png"});
    EXPECT_EQ(source->asked, Names{"art/tool.png"});
}

TEST(FolderFileSource, ReadsAWholeFileOrNothing) {
    const std::string folder = ::testing::TempDir() + "folder_source";
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/sub/four.bin", std::ios::binary).write("a\0b\0", 4);
    std::ofstream(folder + "/empty.bin", std::ios::binary);

    const struct {
        const char* name;
        std::optional<Bytes> bytes;
    } cases[] = {
        {"sub/four.bin", Bytes{'a', 0, 'b', 0}},
        {"empty.bin", Bytes{}},
        {"absent.bin", std::nullopt},
        {"sub", std::nullopt},  // a folder is no file
        {"", std::nullopt},
    };
    for (const char* root : {"", "/"}) {
        const engine::FolderFileSource source(folder + root);
        for (const auto& c : cases) {
            FileSource::Failure why = FileSource::Failure::too_large;
            const auto bytes = source.read(c.name, why);
            EXPECT_EQ(bytes.has_value(), c.bytes.has_value()) << c.name;
            if (bytes && c.bytes) {
                EXPECT_EQ(*bytes, *c.bytes) << c.name;
            } else if (!bytes) {
                EXPECT_NE(why, FileSource::Failure::too_large) << c.name;
            }
        }
        EXPECT_EQ(source.local_path("sub/four.bin"), folder + "/sub/four.bin");
    }
}

}  // namespace
