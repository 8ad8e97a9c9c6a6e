#include "game/assets/PictureFile.h"
#include "game/assets/PictureStore.h"
#include "platform/engine/render/Painter.h"
#include "platform/engine/render/Window.h"
#include "platform/engine/storage/AtomicFile.h"
#include "platform/engine/ui/FontLibrary.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>

namespace pool::game::assets {
namespace {

using engine::Color;
using engine::Image;

// A picture a test can tell apart from others by its first pixel.
Image marked(std::uint8_t red) {
    Image image(3, 2, Color::fromBytes(10, 20, 30));
    image.setPixel(0, 0, Color::fromBytes(red, 0, 0));
    return image;
}

struct PictureStoreTest : ::testing::Test {
    // Only the path is chosen here; the folder is not created, so the store has to make it on its
    // first write.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pool-pictures-" + std::to_string(std::random_device{}()));
    ~PictureStoreTest() override { std::filesystem::remove_all(folder); }

    // Counts the calls of all painters in a test, whichever store made them, while paintedCount()
    // belongs to a single store.
    int paints = 0;
    std::function<Image()> painter(std::uint8_t red) {
        return [this, red] {
            ++paints;
            return marked(red);
        };
    }
    // The first byte is the red of pixel (0, 0), which marked() sets. Calling image() brings in
    // pixels that were not read yet.
    static std::uint8_t firstRed(const std::shared_ptr<engine::Texture>& t) { return t->image().bytes()[0]; }
    void overwrite(const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
};

// Picture files as the store reads them: written to a file of their own, read back.
struct PictureFileTest : ::testing::Test {
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("pool-picture-" + std::to_string(std::random_device{}()) + ".picture");
    ~PictureFileTest() override { std::filesystem::remove(file); }
    PictureFileLoad read(const std::string& bytes, std::string_view version) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return readPictureFile(file, version);
    }
};

TEST_F(PictureFileTest, RoundTripsThePixels) {
    const Image image = marked(200);
    // The local variable read already hides the member function within its own initializer, hence
    // this->.
    auto read = this->read(encodePictureFile(image, "v1"), "v1");
    ASSERT_TRUE(read.image) << read.problem;
    EXPECT_EQ(read.image->width(), 3);
    EXPECT_EQ(read.image->height(), 2);
    EXPECT_EQ(read.image->bytes(), image.bytes());
}

TEST_F(PictureFileTest, RefusesDamagedAndStaleFiles) {
    const std::string good = encodePictureFile(marked(200), "v1");
    std::string flipped = good;
    // One bit of the last byte changes while the length and header stay right, so the contents
    // themselves have to be checked.
    flipped.back() ^= 1;
    std::string longer = good + "x";
    std::string badSize = good;
    // The first 3 standing between spaces, the width, becomes a 9. The text keeps its length, so
    // the size no longer agrees with the pixel data that follows.
    badSize.replace(badSize.find(" 3 "), 3, " 9 ");
    struct Case {
        const char* name;
        std::string bytes;
        std::string version;
        const char* problem;
    };
    // The same good bytes are stale when read as v2; the other rows are read with the version they
    // were made for and must be reported as damaged.
    const Case cases[] = {
        {"empty", "", "v1", "damaged"},
        {"no header line", std::string(64, 'a'), "v1", "damaged"},
        {"another format", "png 1 1 1 0\n", "v1", "damaged"},
        {"other painting code", good, "v2", "stale"},
        {"truncated", good.substr(0, good.size() - 5), "v1", "damaged"},
        {"one byte more", longer, "v1", "damaged"},
        {"a pixel changed", flipped, "v1", "damaged"},
        {"size not matching", badSize, "v1", "damaged"},
    };
    for (const Case& c : cases) {
        auto read = this->read(c.bytes, c.version);
        EXPECT_FALSE(read.image) << c.name;
        EXPECT_EQ(read.status, PictureFileLoad::Status::Refused) << c.name;
        // Only the start of the problem text is fixed; anything after the first word is free.
        EXPECT_EQ(read.problem.rfind(c.problem, 0), 0u) << c.name << ": " << read.problem;
    }
}

TEST_F(PictureStoreTest, PaintsOnceAndKeepsThePictureForLaterLoads) {
    PictureStore store;  // no folder: memory only
    auto first = store.texture("a", painter(1));
    auto again = store.texture("a", painter(2));
    // The same texture object is expected, not an equal copy, and the second painter must not have
    // run.
    EXPECT_EQ(first, again);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(store.paintedCount(), 1);
}

TEST_F(PictureStoreTest, ANewStoreReadsWhatAnEarlierOneWroteInsteadOfPainting) {
    {
        PictureStore store(folder, "v1");
        store.texture("table3", painter(7));
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "table3.picture"));
    // Each name left in the folder must end in .picture, so a write that goes through a temporary
    // file has to rename or remove it.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().extension(), ".picture") << "a temporary file was left: " << entry.path();
    PictureStore next(folder, "v1");
    auto texture = next.texture("table3", painter(9));
    // The single call was made by the first store. The red of 7 below confirms that the file was
    // used and not painter(9).
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(next.paintedCount(), 0);
    EXPECT_EQ(firstRed(texture), 7);
}

TEST_F(PictureStoreTest, AStaleOrDamagedCacheFileIsPaintedAgainAndReplaced) {
    {
        PictureStore store(folder, "v1");
        store.texture("ball1", painter(7));
        store.texture("ball2", painter(7));
    }
    // The header line promises 3 by 2 pixels but just five bytes follow.
    overwrite(folder / "ball2.picture", "pool-picture v1 3 2 0\nshort");
    // ball1 is intact but written as v1, so the new version alone makes it stale.
    PictureStore newer(folder, "v2");
    EXPECT_EQ(firstRed(newer.texture("ball1", painter(8))), 8);
    EXPECT_EQ(firstRed(newer.texture("ball2", painter(8))), 8);
    EXPECT_EQ(newer.paintedCount(), 2);
    // Both files now hold the new painting.
    PictureStore later(folder, "v2");
    // A red of 8 shows that newer replaced the files; 9 would mean that they were refused again.
    EXPECT_EQ(firstRed(later.texture("ball1", painter(9))), 8);
    EXPECT_EQ(firstRed(later.texture("ball2", painter(9))), 8);
    EXPECT_EQ(later.paintedCount(), 0);
}

TEST(TextPictureKey, NamesTheWordsTheLanguageAndTheFontsAsAFileName) {
    engine::ui::FontLibrary fonts;
    // The key has to be the same for the same input, or a later run would never find its file.
    const std::string key = textPictureKey("banner-win", "YOU WIN!", "English", &fonts, true);
    EXPECT_EQ(key, textPictureKey("banner-win", "YOU WIN!", "English", &fonts, true));
    EXPECT_EQ(key.rfind("banner-win-", 0), 0u) << key;
    // The cast is needed because isalnum is undefined for negative values, which a plain char may
    // hold.
    for (char c : key) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-') << key;
    // Each row changes one ingredient, except the last: "YOU WIN!E" and "nglish" join to the same
    // text as "YOU WIN!" and "English", so the key must keep the boundary between them.
    struct Case {
        const char* name;
        std::string other;
    } cases[] = {
        {"other words", textPictureKey("banner-win", "YOU LOSE", "English", &fonts, true)},
        {"other language", textPictureKey("banner-win", "YOU WIN!", "Arabic", &fonts, true)},
        {"regular weight", textPictureKey("banner-win", "YOU WIN!", "English", &fonts, false)},
        {"no fonts", textPictureKey("banner-win", "YOU WIN!", "English", nullptr, true)},
        {"other picture", textPictureKey("banner-lose", "YOU WIN!", "English", &fonts, true)},
        {"words and language run together", textPictureKey("banner-win", "YOU WIN!E", "nglish", &fonts, true)},
    };
    for (const Case& c : cases) EXPECT_NE(c.other, key) << c.name;
}

TEST_F(PictureStoreTest, PicturesWithWordsAreCachedUnderTheirWords) {
    engine::ui::FontLibrary fonts;
    {
        PictureStore store(folder, "v1");
        store.texture(textPictureKey("banner", "YOU WIN!", "English", &fonts, true), painter(3));
    }
    PictureStore next(folder, "v1");
    EXPECT_EQ(firstRed(next.texture(textPictureKey("banner", "YOU WIN!", "English", &fonts, true), painter(4))), 3);
    EXPECT_EQ(firstRed(next.texture(textPictureKey("banner", "YOU WIN!", "Arabic", &fonts, true), painter(5))), 5);
    // The calls counted are those with 3 and 5. The English words came from the file, and the
    // Arabic key found none although its words are the same.
    EXPECT_EQ(paints, 2);
}

TEST_F(PictureStoreTest, ACachedPictureIsReadOnlyWhenItsPixelsAreNeeded) {
    {
        PictureStore store(folder, "v1");
        store.texture("table1", painter(7));
    }
    PictureStore next(folder, "v1");
    auto texture = next.texture("table1", painter(9));
    // The size is asked for before anything touches the pixels, since firstRed() would load them
    // and defeat the check of holdsPixels().
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_FALSE(texture->holdsPixels()) << "only the header was read";
    // The file goes away before the pixels are needed: painted again, and written again.
    std::filesystem::remove(folder / "table1.picture");
    // The painter handed to texture() must therefore outlive that call: the texture runs it here,
    // when it finds the file gone.
    EXPECT_EQ(firstRed(texture), 9);
    EXPECT_TRUE(std::filesystem::exists(folder / "table1.picture"));
    EXPECT_EQ(next.paintedCount(), 0) << "the store itself painted nothing";
}

TEST_F(PictureStoreTest, APictureDamagedAfterItsHeaderWasReadIsPaintedAgainAndReplaced) {
    {
        PictureStore store(folder, "v1");
        store.texture("cue2", painter(7));
    }
    PictureStore next(folder, "v1");
    auto texture = next.texture("cue2", painter(8));
    std::string bytes = engine::readWholeFile(folder / "cue2.picture").bytes;
    // The damage is done after next has accepted the header, so it can be found only when the
    // pixels are read.
    bytes.back() ^= 0x40;  // a pixel changed on the disk: the header and the length still fit
    overwrite(folder / "cue2.picture", bytes);
    EXPECT_EQ(firstRed(texture), 8);
    PictureStore later(folder, "v1");
    EXPECT_EQ(firstRed(later.texture("cue2", painter(9))), 8) << "the repainted picture was written";
    // The calls are those with 7 and 8; the third store read the repaired file.
    EXPECT_EQ(paints, 2);
}

TEST_F(PictureStoreTest, AMissingCacheFolderIsMadeAndAFolderInTheWayOfAFileIsRefused) {
    PictureStore store(folder / "deeper" / "pictures", "v1");
    EXPECT_EQ(firstRed(store.texture("ball3", painter(4))), 4);
    EXPECT_TRUE(std::filesystem::exists(folder / "deeper" / "pictures" / "ball3.picture"));
    // A folder where the picture's file should be: neither read nor replaced, but painted.
    std::filesystem::create_directories(folder / "deeper" / "pictures" / "ball4.picture");
    EXPECT_EQ(firstRed(store.texture("ball4", painter(5))), 5);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "deeper" / "pictures" / "ball4.picture"));
}

TEST_F(PictureStoreTest, APictureNoSceneHoldsKeepsNeitherItsUploadNorItsLargePixels) {
    engine::OffscreenSurface surface{{64, 48}};
    PictureStore store(folder, "v1");
    // This painter does not add to paints, so the test relies on paintedCount().
    auto big = [] { return Image(200, 100, Color::fromBytes(200, 10, 10)); };
    auto draw = [&](const engine::Texture& texture) {
        engine::TextureDraw how;
        how.dest = {0, 0, 64, 32};
        surface.painter().drawTexture(texture, how);
        surface.painter().present();
    };
    auto shown = store.texture("shown", big);
    auto left = store.texture("left", big);
    draw(*shown);
    draw(*left);
    // The bare pointer stays valid after the reset because the store keeps its own reference to
    // the texture.
    engine::Texture* leftTexture = left.get();
    left.reset();  // its scene went away
    // Must come after the reset: what tells the two textures apart is that the test still holds
    // shown.
    store.idleUnused();
    EXPECT_TRUE(shown->uploaded()) << "still shown";
    EXPECT_FALSE(leftTexture->uploaded());
    EXPECT_FALSE(leftTexture->holdsPixels());
    // Loaded again later: the same picture, read back when drawn.
    auto again = store.texture("left", big);
    EXPECT_EQ(again.get(), leftTexture);
    draw(*again);
    EXPECT_EQ(again->image().pixel(5, 5), Color::fromBytes(200, 10, 10));
    // One painting for each name; drawing left again took its pixels from the file.
    EXPECT_EQ(store.paintedCount(), 2);
}

TEST_F(PictureStoreTest, AnUnwritableCacheFolderStillGivesThePicture) {
    // A plain file now has the folder's name, so no folder can be made beneath it and the store
    // can neither read nor write its picture.
    overwrite(folder, "a file where the folder should be");
    PictureStore store(folder / "pictures", "v1");
    EXPECT_EQ(firstRed(store.texture("cue1", painter(5))), 5);
    std::filesystem::remove(folder);
}

}  // namespace
}  // namespace pool::game::assets
