// The social-network stand-in: graph field lists, the PNG avatars, and its HTTP routes.

#include "protocol/social/SocialProtocol.h"
#include "services/http/HttpError.h"
#include "services/server/ServerMaintenance.h"
#include "services/social/AvatarPainter.h"
#include "services/social/GraphFields.h"
#include "services/pictures/PngEncoder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include "support/HttpTestClient.h"
#include <nlohmann/json.hpp>
#include <zlib.h>

namespace pool::services::social {
namespace {

using nlohmann::json;

// An empty list selects id and name. Anything unknown, malformed or out of range makes the whole
// list fail, even when another field in it is good, as in "first_name,friends".
TEST(GraphFields, ParsesTheFieldsTheGameAsksFor) {
    auto name = parseGraphFields("first_name");
    EXPECT_TRUE(name.firstName);
    EXPECT_FALSE(name.picture);
    auto picture = parseGraphFields("picture.width(200).height(200)");
    ASSERT_TRUE(picture.picture);
    EXPECT_EQ(picture.picture->width, 200);
    EXPECT_EQ(picture.picture->height, 200);
    auto several = parseGraphFields("id,name,picture.width(100).height(80)");
    EXPECT_TRUE(several.id && several.name);
    EXPECT_EQ(several.picture->height, 80);
    auto none = parseGraphFields("");
    EXPECT_TRUE(none.id && none.name);
    for (const char* bad : {"email", "picture.width(0)", "picture.width(x)", "picture.depth(3)", "picture.width(200",
                            "picture.width(99999)", "first_name,friends"}) {
        EXPECT_THROW(parseGraphFields(bad), http::HttpError) << bad;
    }
}

// Reads four bytes, the most significant first: 00 00 00 0D gives 13. Each goes through uint8_t
// because char may be signed, and a byte such as 0x89 would otherwise fill the upper bits with
// ones.
std::uint32_t bigEndian(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}

// Walks the chunks, checks every CRC, and inflates the pixel rows back.
RgbPicture decodePng(const std::string& png) {
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::size_t at = 8;
    int width = 0, height = 0;
    std::string idat;
    // A chunk is 12 bytes plus its data: length, type and CRC take four each. An IHDR with 13
    // bytes of data moves the position from 8 to 33.
    while (at + 12 <= png.size()) {
        std::uint32_t length = bigEndian(png, at);
        std::string type = png.substr(at + 4, 4);
        std::string data = png.substr(at + 8, length);
        // The CRC covers the type and the data but not the length field, so it starts four bytes
        // into the chunk and runs for length + 4.
        auto crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), length + 4);
        EXPECT_EQ(bigEndian(png, at + 8 + length), crc) << type;
        if (type == "IHDR") {
            width = static_cast<int>(bigEndian(data, 0));
            height = static_cast<int>(bigEndian(data, 4));
            // After the two sizes come the bit depth, 8, and the colour type, 2 for plain RGB; the
            // three bytes per pixel used below depend on both.
            EXPECT_EQ(data[8], 8);
            EXPECT_EQ(data[9], 2);
        }
        // The pixel data may be split over several IDAT chunks, which form a single zlib stream
        // only when joined.
        if (type == "IDAT") idat += data;
        at += 12 + length;
    }
    EXPECT_EQ(at, png.size());
    RgbPicture picture(width, height);
    // Each row is one filter byte followed by three bytes per pixel; a picture of 7 by 5 needs 22
    // * 5 = 110 bytes.
    std::string raw(static_cast<std::size_t>(width * 3 + 1) * height, '\0');
    // Goes in as the room available and comes back as the bytes written, so the check below also
    // catches a stream that is too short.
    uLongf size = raw.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(idat.data()),
                         idat.size()),
              Z_OK);
    EXPECT_EQ(size, raw.size());
    for (int y = 0; y < height; ++y) {
        // Filter 0 means the row is stored unchanged, which is why it can be copied without
        // undoing a prediction.
        EXPECT_EQ(raw[y * (width * 3 + 1)], 0) << "filter of row " << y;
        std::copy_n(raw.begin() + y * (width * 3 + 1) + 1, width * 3, picture.pixels.begin() + y * width * 3);
    }
    return picture;
}

TEST(PngEncoder, WritesAFileThatDecodesToTheSamePixels) {
    RgbPicture picture(7, 5);
    for (int y = 0; y < 5; ++y) {
        // Gives every pixel a different colour without one channel spilling into the next: x = 6,
        // y = 4 makes 0xDEC418. Swapped rows, columns or channels would therefore show.
        for (int x = 0; x < 7; ++x) picture.set(x, y, static_cast<std::uint32_t>(x * 0x250000 + y * 0x3100 + x * y));
    }
    auto decoded = decodePng(encodePng(picture));
    EXPECT_EQ(decoded.width, 7);
    EXPECT_EQ(decoded.height, 5);
    EXPECT_EQ(decoded.pixels, picture.pixels);
}

TEST(AvatarPainter, PaintsAPortraitThatStaysTheSameForAUser) {
    auto a = paintAvatar("100000000000001", 200, 200);
    EXPECT_EQ(a.pixels, paintAvatar("100000000000001", 200, 200).pixels);
    EXPECT_EQ(a.width, 200);
    auto corner = std::vector<std::uint8_t>(a.pixels.begin(), a.pixels.begin() + 3);
    // The pixel at column 100 and row 84, three bytes from offset 50700, compared with the top
    // left corner to show that something is painted there.
    auto face = std::vector<std::uint8_t>(a.pixels.begin() + (84 * 200 + 100) * 3, a.pixels.begin() + (84 * 200 + 100) * 3 + 3);
    EXPECT_NE(corner, face) << "a head on the ground";
    // Sizes outside the range are brought to its ends, here 16 and 512, instead of being refused.
    auto tiny = paintAvatar("x", 1, 100000);
    EXPECT_EQ(tiny.width, 16);
    EXPECT_EQ(tiny.height, 512);
}

// The members build on each other in this order: the server is configured with the location of db,
// and the client needs the server's address.
class SocialServiceTest : public ::testing::TestWithParam<testing::Engine> {
protected:
    testing::TestDatabase db{GetParam()};
    testing::TestPoolServer server{[&](ServerConfig& c) { c.database = db.location(); }};
    testing::HttpTestClient http{server.socialUrl()};

    // Returns the access token, or an empty string when the answer has none, as after a refused
    // login. The status is checked here, so callers pass the one they expect.
    std::string signIn(const std::string& name, const std::string& password, int expectStatus = 200) {
        auto res = http.post(std::string(protocol::social::route::kSignIn),
                             json{{"userName", name}, {"password", password}}.dump(), "application/json");
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, expectStatus) << res->body;
        auto body = json::parse(res->body);
        return body.value("accessToken", "");
    }
    std::optional<testing::HttpAnswer> graph(const std::string& query, const std::string& token) {
        return http.get(std::string(protocol::social::route::kGraph) + query, {{"Authorization", "Bearer " + token}});
    }
};

TEST_P(SocialServiceTest, SignsInAndAnswersTheGraphAboutTheUser) {
    // The call returns 0 when the user was added and 1 when refused, be it for a taken name or for
    // one with a space.
    ASSERT_EQ(addSocialUser(server.config(), {"anna", "anna-password", "Anna"}), 0);
    EXPECT_EQ(addSocialUser(server.config(), {"anna", "other-password", "Anna"}), 1) << "names are unique";
    EXPECT_EQ(addSocialUser(server.config(), {"bad name", "anna-password", "Anna"}), 1);
    std::string token = signIn("anna", "anna-password");
    ASSERT_FALSE(token.empty());

    auto name = graph("/me?fields=first_name", token);
    ASSERT_EQ(name->status, 200);
    auto nameJson = json::parse(name->body);
    EXPECT_EQ(nameJson["first_name"], "Anna");
    std::string userId = nameJson["id"];

    auto picture = graph("/me?fields=picture.width(200).height(200)", token);
    ASSERT_EQ(picture->status, 200);
    std::string url = json::parse(picture->body)["picture"]["data"]["url"];
    ASSERT_TRUE(url.starts_with(server.socialUrl())) << url;
    // The client already holds the server's base address, so only the path is passed on. The
    // request carries no token: a picture can be fetched by its address alone.
    auto png = http.get(url.substr(server.socialUrl().size()));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(png->header("Content-Type"), "image/png");
    auto decoded = decodePng(png->body);
    EXPECT_EQ(decoded.width, 200);
    EXPECT_EQ(decoded.height, 200);

    // The token is accepted in the query as well as in the Authorization header that graph()
    // sends.
    auto query = http.get(std::string(protocol::social::route::kGraph) + "/me?fields=first_name&access_token=" + token);
    EXPECT_EQ(query->status, 200);
}

TEST_P(SocialServiceTest, RefusesWrongPasswordsForgedTokensAndStrangers) {
    ASSERT_EQ(addSocialUser(server.config(), {"anna", "anna-password", "Anna"}), 0);
    signIn("anna", "wrong-password", 401);
    // An unknown name gets the same status as a wrong password.
    signIn("nobody", "anna-password", 401);
    EXPECT_EQ(graph("/me?fields=first_name", "forged")->status, 401);
    std::string token = signIn("anna", "anna-password");
    // With a valid token the bad field list is what fails, hence 400 and not 401.
    EXPECT_EQ(graph("/me?fields=email", token)->status, 400);
    EXPECT_EQ(http.get("/social/picture/123456789012345")->status, 404);

    // The token check is for the back-end only.
    auto check = http.post(std::string(protocol::social::route::kDebugToken), json{{"input_token", token}}.dump(),
                           "application/json");
    EXPECT_EQ(check->status, 401);
}

TEST_P(SocialServiceTest, AccessTokensExpire) {
    ASSERT_EQ(addSocialUser(server.config(), {"anna", "anna-password", "Anna"}), 0);
    std::string token = signIn("anna", "anna-password");
    // Moves the server's clock by exactly the token's lifetime, without waiting. The token must
    // already be refused at that moment, as the end is exclusive in the store.
    server.clock().advance(server.config().social.accessTokenTtlSeconds);
    EXPECT_EQ(graph("/me?fields=first_name", token)->status, 401);
}

INSTANTIATE_TEST_SUITE_P(Social, SocialServiceTest, testing::kBothEngines, testing::engineName);

}  // namespace
}  // namespace pool::services::social
