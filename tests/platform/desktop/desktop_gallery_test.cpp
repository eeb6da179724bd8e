// Photos saved into album folders: numbering, never overwriting, names that cannot lead elsewhere, and
// where the pictures folder is.
#include "platform/desktop/desktop_gallery.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "support/temp_folder.h"

namespace kivo {
namespace {

namespace fs = std::filesystem;

const std::string kAlbum = "Brisko Brisko AR Tatoo";
// The photo's number takes the place of {0}, so the first photo is "My img 1.png". A pattern
// without {0} is refused, as a case further down shows.
const std::string kPattern = "My img {0}.png";

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives no
// bytes rather than an error, and the comparison with the expected bytes then fails.
Bytes Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own empty pictures folder. The folder must be declared before the gallery,
// because members are built in order of declaration and the gallery takes its path.
class DesktopGalleryTest : public testing::Test {
  protected:
    // The slash binds tighter than the plus, so the album is joined to the folder first and the
    // name is then appended as text. The result has the same form as the path that SaveImage
    // returns.
    std::string AlbumFile(const std::string& name) const { return pictures / kAlbum + "/" + name; }

    TempFolder pictures;
    DesktopGallery gallery{pictures.path()};
};

TEST_F(DesktopGalleryTest, TwoSavesIntoANewAlbumAreNumberedOneAndTwo) {
    // The album folder is not there yet, so this save has to make it. The second save finds number
    // 1 taken and moves on to 2.
    auto first = gallery.SaveImage({1, 2, 3}, kAlbum, kPattern);
    auto second = gallery.SaveImage({4, 5}, kAlbum, kPattern);
    ASSERT_TRUE(first.ok()) << first.message();
    ASSERT_TRUE(second.ok()) << second.message();
    EXPECT_EQ(*first, AlbumFile("My img 1.png"));
    EXPECT_EQ(*second, AlbumFile("My img 2.png"));
    EXPECT_EQ(Contents(*first), (Bytes{1, 2, 3}));
    EXPECT_EQ(Contents(*second), (Bytes{4, 5}));
}

// The number taken is the smallest free one, so a gap left by a deleted photo is filled; the photo after
// the gap must survive that.
TEST_F(DesktopGalleryTest, AFreedNumberIsTakenAgainWithoutOverwritingTheNextPhoto) {
    ASSERT_TRUE(gallery.SaveImage({1}, kAlbum, kPattern).ok());
    ASSERT_TRUE(gallery.SaveImage({2}, kAlbum, kPattern).ok());
    // Only "My img 2.png" is left. A number worked out from the count of photos would be 1 + 1 = 2
    // and hit that photo, while a search upwards from 1 gives 1.
    fs::remove(AlbumFile("My img 1.png"));
    auto third = gallery.SaveImage({3}, kAlbum, kPattern);
    ASSERT_TRUE(third.ok()) << third.message();
    EXPECT_EQ(*third, AlbumFile("My img 1.png"));
    EXPECT_EQ(Contents(AlbumFile("My img 1.png")), (Bytes{3}));
    EXPECT_EQ(Contents(AlbumFile("My img 2.png")), (Bytes{2}));
}

// Names already in the album are skipped whatever they are: an older photo, a folder, or a link to a
// file elsewhere that does not exist yet (which a save must not create).
TEST_F(DesktopGalleryTest, TakenNamesAreSkippedAndLinksAreNotFollowed) {
    TempFolder elsewhere;
    fs::create_directories(pictures / kAlbum);
    // The stream is a temporary that closes at the end of the statement, so the text is on the
    // disk before the save looks at the album.
    std::ofstream(AlbumFile("My img 1.png")) << "older photo";
    fs::create_directory(AlbumFile("My img 2.png"));
    // The link's target does not exist. A check that follows links would call this name free, and
    // opening it for writing would then create target.png in the other folder.
    fs::create_symlink(elsewhere / "target.png", AlbumFile("My img 3.png"));
    auto saved = gallery.SaveImage({9}, kAlbum, kPattern);
    ASSERT_TRUE(saved.ok()) << saved.message();
    // Numbers 1, 2 and 3 are taken by a file, a folder and a link, so the first free one is 4.
    EXPECT_EQ(*saved, AlbumFile("My img 4.png"));
    EXPECT_FALSE(fs::exists(elsewhere / "target.png"));
    const std::string older = "older photo";
    EXPECT_EQ(Contents(AlbumFile("My img 1.png")), Bytes(older.begin(), older.end()));
}

struct BadName {
    std::string album;
    std::string pattern;
    std::string named;  // what the message must name
};

TEST_F(DesktopGalleryTest, NamesThatWouldLeadElsewhereAreRefusedAndNothingIsWritten) {
    // The first five cases spoil the album name, the other four the pattern. The expected text for
    // "." and ".." includes the quotation marks, since a lone full stop could be found in almost
    // any message.
    const BadName cases[] = {
        {"../Elsewhere", kPattern, "../Elsewhere"},
        {"a/b", kPattern, "a/b"},
        {"..", kPattern, "\"..\""},
        {".", kPattern, "\".\""},
        {"", kPattern, "\"\""},
        {kAlbum, "../My img {0}.png", "../My img {0}.png"},
        {kAlbum, "sub/My img {0}.png", "sub/My img {0}.png"},
        {kAlbum, "/tmp/x{0}.png", "/tmp/x{0}.png"},
        {kAlbum, "My img.png", "has no \"{0}\""},
    };
    for (const BadName& c : cases) {
        auto saved = gallery.SaveImage({1}, c.album, c.pattern);
        ASSERT_FALSE(saved.ok()) << c.album << " / " << c.pattern;
        EXPECT_NE(saved.message().find(c.named), std::string::npos) << saved.message();
    }
    // Several patterns are refused under a good album name, so this also shows that the pattern is
    // checked before the album folder is made.
    EXPECT_TRUE(fs::is_empty(pictures.path()));
}

TEST_F(DesktopGalleryTest, AFileInThePlaceOfTheAlbumIsAnError) {
    // A plain file with the album's name keeps the folder from being made. The message must give
    // its full path, so that the user can find what is in the way.
    std::ofstream(pictures / kAlbum) << "not a folder";
    auto saved = gallery.SaveImage({1}, kAlbum, kPattern);
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.message().find(pictures / kAlbum), std::string::npos) << saved.message();
}

// A link swapped in for the album or for the pictures folder itself must not carry the photo elsewhere.
TEST_F(DesktopGalleryTest, ALinkInPlaceOfTheAlbumOrThePicturesFolderIsNotFollowed) {
    TempFolder elsewhere;
    fs::create_directories(elsewhere / kAlbum);
    // The link leads to a real, writable folder, so a save that followed it would succeed. Only a
    // check for the link itself can refuse it.
    fs::create_symlink(elsewhere / kAlbum, pictures / kAlbum);
    auto saved = gallery.SaveImage({1}, kAlbum, kPattern);
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.message().find("symbolic link"), std::string::npos) << saved.message();
    EXPECT_TRUE(fs::is_empty(elsewhere / kAlbum));

    const std::string linkedPictures = pictures / "Linked";
    fs::create_symlink(elsewhere.path(), linkedPictures);
    // The album name is new, so the link planted above cannot cause this refusal. It has to come
    // from the check of the pictures folder, and the message must say so.
    saved = DesktopGallery(linkedPictures).SaveImage({1}, "Other", kPattern);
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.message().find("pictures folder \"" + linkedPictures + "\": it is a symbolic link"),
              std::string::npos)
        << saved.message();
    EXPECT_FALSE(fs::exists(elsewhere / "Other"));
}

struct FolderCase {
    std::string name;
    std::map<std::string, std::string> environment;  // "CONFIG" stands for the test's configuration folder
    std::string userDirs;                            // user-dirs.dirs contents; empty: no file
    std::string expected;
};

TEST(UserPicturesFolder, FollowsTheEnvironmentThenUserDirsThenHome) {
    // A trailing slash is dropped, so "/data/pics/" gives "/data/pics". In user-dirs.dirs $HOME is
    // replaced by HOME's value, so "$HOME/Bilder" with "/h" gives "/h/Bilder". A relative path is
    // skipped rather than resolved against the working directory, and the next source is tried.
    const FolderCase cases[] = {
        {"environment", {{"XDG_PICTURES_DIR", "/data/pics/"}, {"HOME", "/h"}}, "", "/data/pics"},
        {"relative environment ignored", {{"XDG_PICTURES_DIR", "pics"}, {"HOME", "/h"}}, "", "/h/Pictures"},
        {"user dirs under home",
         {{"HOME", "/h"}},
         "# written by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/h/Bilder"},
        {"user dirs absolute", {{"HOME", "/h"}}, "XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
        {"user dirs without pictures", {{"HOME", "/h/"}}, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/h/Pictures"},
        {"user dirs relative ignored", {{"HOME", "/h"}}, "XDG_PICTURES_DIR=\"Pictures2\"\n", "/h/Pictures"},
    };
    for (const FolderCase& c : cases) {
        // A new folder for each case keeps one case's user-dirs.dirs from being read by the next.
        TempFolder config;
        if (!c.userDirs.empty()) std::ofstream(config / "user-dirs.dirs") << c.userDirs;
        std::map<std::string, std::string> environment = c.environment;
        // Set in each case, so that the look-up reads this folder and not the configuration of
        // whoever runs the tests.
        environment["XDG_CONFIG_HOME"] = config.path();
        // Stands in for getenv, with null for a name that is not set. The pointer leads into the
        // map's own string, so the map must outlive the call and stay unchanged during it.
        auto folder = UserPicturesFolder([&](const char* name) -> const char* {
            auto it = environment.find(name);
            return it == environment.end() ? nullptr : it->second.c_str();
        });
        ASSERT_TRUE(folder.ok()) << c.name << ": " << folder.message();
        EXPECT_EQ(*folder, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kivo
