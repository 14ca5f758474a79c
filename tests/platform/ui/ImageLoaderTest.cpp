/*
 * Follows remote pictures from a view's or button's request, through the installed loader with its
 * memory and disk caches, to a fetcher, and checks what is shown, fetched and kept. The fake
 * fetcher lets a test answer open requests in an order it chooses; one test goes over HTTP to the
 * harness's fake service instead. A fetched picture reaches its view on a turn of the main run
 * loop, so checks on it come after such a turn. A loader is installed before views ask for
 * addresses, and disk work is waited for before the folder is examined.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/DataFetcher.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageDiskCache.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "tests/harness/FakeDataFetcher.h"
#include "tests/harness/TestEnv.h"

namespace image_loader_test {

using namespace ui;
using testsupport::FakeDataFetcher;
using testsupport::FakeReply;
using testsupport::pngBytes;

class ImageLoaderTest : public testsupport::VelloraTest {
protected:
    std::string url(const std::string& path) { return service().baseAddress() + path; }
    // Checks compare this by pointer: a view that still holds this very object has taken no
    // picture. Its 80 by 60 also differs from the size of the pictures served below.
    ImagePtr placeholder = std::make_shared<Image>("vedio2_bg", Size{80, 60});
};

TEST_F(ImageLoaderTest, PlaceholderAtOnceSuccessReplacesItNewerAddressSupersedes) {
    auto fetcher = std::make_shared<FakeDataFetcher>();
    ImageLoader::install(fetcher);
    auto view = std::make_shared<ImageView>();
    view->setImageWithURL("http://img.test/old.png", placeholder);
    EXPECT_EQ(view->image(), placeholder) << "the placeholder shows at once";
    view->setImageWithURL("http://img.test/new.png", placeholder);
    ASSERT_TRUE(fetcher->succeed("http://img.test/new.png", pngBytes(200, 100)));
    foundation::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (Size{200, 100}));
    // The first address is answered last, when the view already shows the second. A loader that
    // applied answers in order of arrival would leave 10 by 10 here.
    ASSERT_TRUE(fetcher->succeed("http://img.test/old.png", pngBytes(10, 10)));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->image()->size(), (Size{200, 100})) << "the older answer never shows";

    // Failure keeps the placeholder; so do bytes that are no picture.
    auto other = std::make_shared<ImageView>();
    other->setImageWithURL("http://img.test/missing.png", placeholder);
    fetcher->fail("http://img.test/missing.png");
    auto third = std::make_shared<ImageView>();
    third->setImageWithURL("http://img.test/text.png", placeholder);
    // The fetch itself succeeds here, so it is decoding that has to reject the bytes and leave the
    // placeholder alone.
    fetcher->succeed("http://img.test/text.png", "<html>not found</html>");
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(other->image(), placeholder);
    EXPECT_EQ(third->image(), placeholder);

    // Two views asking for one address share a fetch; the cache answers later views at once.
    auto a = std::make_shared<ImageView>();
    auto b = std::make_shared<ImageView>();
    a->setImageWithURL("http://img.test/shared.jpg", placeholder);
    b->setImageWithURL("http://img.test/shared.jpg", placeholder);
    fetcher->succeed("http://img.test/shared.jpg", pngBytes(5, 5));
    foundation::RunLoop::main().runUntilIdle();
    auto c = std::make_shared<ImageView>();
    // The run loop is not turned between this call and the checks, so a cached picture has to be
    // set within the call itself.
    c->setImageWithURL("http://img.test/shared.jpg", placeholder);
    EXPECT_EQ(a->image()->size(), (Size{5, 5}));
    // Pointer equality: the views share one decoded image, not equal copies of it.
    EXPECT_EQ(b->image(), a->image());
    EXPECT_EQ(c->image(), a->image());
    EXPECT_EQ(std::count(fetcher->requests().begin(), fetcher->requests().end(), "http://img.test/shared.jpg"), 1);

    // A view gone before the answer is left alone.
    auto gone = std::make_shared<ImageView>();
    gone->setImageWithURL("http://img.test/late.png", placeholder);
    // Drops the test's one reference while the fetch is open, so the answer below arrives for a
    // view that the request must not rely on.
    gone.reset();
    fetcher->succeed("http://img.test/late.png", pngBytes(1, 1));
    foundation::RunLoop::main().runUntilIdle();
    // Covers the whole test: the six addresses asked for have been answered, the superseded one
    // included.
    EXPECT_EQ(fetcher->pendingCount(), 0u);
}

TEST_F(ImageLoaderTest, OverHttpAgainstTheFakeService) {
    net::HttpClient client;
    // The fetcher's limit of 1024 bytes is what the huge reply runs into: its 2000 bytes of
    // padding exceed it whatever the picture in front takes.
    ImageLoader::install(std::make_shared<net::HttpDataFetcher>(client, 1024));
    service().setReply("/pic/slow.png", FakeReply{200, "image/png", pngBytes(30, 30), 100});
    service().setReply("/pic/fast.png", FakeReply{200, "image/png", pngBytes(64, 32)});
    service().setReply("/pic/404.png", FakeReply{404, "text/html", "nope"});
    // A complete picture comes first, so a fetcher that cut the body at its limit instead of
    // refusing it could still hand over something that decodes.
    service().setReply("/pic/huge.png", FakeReply{200, "image/png", pngBytes(9, 9) + std::string(2000, 'x')});

    auto view = std::make_shared<ImageView>();
    view->setImageWithURL(url("/pic/slow.png"), placeholder);
    view->setImageWithURL(url("/pic/fast.png"), placeholder);
    auto missing = std::make_shared<ImageView>();
    missing->setImageWithURL(url("/pic/404.png"), placeholder);
    auto huge = std::make_shared<ImageView>();
    huge->setImageWithURL(url("/pic/huge.png"), placeholder);
    auto local = std::make_shared<ImageView>();
    local->setImageWithURL("file:///etc/passwd", placeholder);
    auto empty = std::make_shared<ImageView>();
    empty->setImageWithURL("", placeholder);

    // Waits for the superseded fetch too, not just for the pictures that end up on screen;
    // otherwise the old answer could arrive after the checks.
    ASSERT_TRUE(runUntil([&] { return ImageLoader::shared()->fetchesInFlight() == 0; }));
    EXPECT_EQ(view->image()->size(), (Size{64, 32})) << "the slower, older picture was superseded";
    EXPECT_EQ(missing->image(), placeholder);
    EXPECT_EQ(huge->image(), placeholder) << "over the size cap";
    EXPECT_EQ(local->image(), placeholder);
    EXPECT_EQ(empty->image(), placeholder);
    // The four are slow, fast, 404 and huge. The file address and the empty one are turned down
    // before a request is made.
    EXPECT_EQ(service().requestCount(), 4u) << "no request for addresses other than http(s)";
    for (const auto& r : service().requests()) EXPECT_EQ(r.method, "GET");
    // The two are slow and fast: a superseded picture is still cached, though its view never shows
    // it, while the missing and the oversized ones leave nothing behind.
    EXPECT_EQ(ImageLoader::shared()->cachedCount(), 2u);
}

TEST_F(ImageLoaderTest, CacheDropsTheLeastRecentlyUsedPictures) {
    auto fetcher = std::make_shared<FakeDataFetcher>();
    // The limit is derived from the loader's own cost for the same picture, so exactly two fit
    // even if the way costs are worked out changes.
    const std::size_t one = ImageLoader::costOf(*Image::imageWithData(pngBytes(1, 1)).value());
    auto loader = ImageLoader::install(fetcher, one * 2);
    for (std::string name : {"a", "b", "c"}) fetcher->setReply("http://x.test/" + name, pngBytes(1, 1));
    auto v = std::make_shared<ImageView>();
    for (std::string name : {"a", "b", "a", "c", "a", "b"}) {
        v->setImageWithURL("http://x.test/" + name);
        // Turning the loop at each step puts a picture in the cache before the next request.
        // Without it the repeated names could join open fetches instead of testing the cache.
        foundation::RunLoop::main().runUntilIdle();
    }
    // a, b fetched; a from the cache; c pushes b out; a cached; b fetched again.
    EXPECT_EQ(fetcher->requests(),
              (std::vector<std::string>{"http://x.test/a", "http://x.test/b", "http://x.test/c", "http://x.test/b"}));
    EXPECT_EQ(loader->cachedCount(), 2u);
}

TEST_F(ImageLoaderTest, ButtonsTakeRemoteImagesPerStateThroughTheLoader) {
    auto fetcher = std::make_shared<FakeDataFetcher>();
    ImageLoader::install(fetcher);
    auto button = std::make_shared<Button>();
    auto pressedPlaceholder = std::make_shared<Image>("btn_pressed", Size{10, 10});
    button->setImageWithURL("http://img.test/thumb.jpg", ControlState::Normal, placeholder);
    button->setImageWithURL("http://img.test/pressed.png", ControlState::Highlighted, pressedPlaceholder);
    button->setBackgroundImageWithURL("https://img.test/bg.png", ControlState::Normal, placeholder);
    EXPECT_EQ(button->currentImage(), placeholder) << "the placeholder shows at once";
    EXPECT_EQ(button->currentBackgroundImage(), placeholder);
    EXPECT_EQ(button->imageURLForState(ControlState::Normal), "http://img.test/thumb.jpg");

    // Each state's picture goes to that state only; the image and the background of one state
    // are separate fetches.
    fetcher->succeed("http://img.test/pressed.png", pngBytes(30, 20));
    fetcher->succeed("https://img.test/bg.png", pngBytes(100, 40));
    foundation::RunLoop::main().runUntilIdle();
    // The normal state's own picture is still unanswered. The highlighted one has arrived but must
    // not show until the button enters that state.
    EXPECT_EQ(button->currentImage(), placeholder);
    EXPECT_EQ(button->currentBackgroundImage()->size(), (Size{100, 40}));
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage()->size(), (Size{30, 20}));
    EXPECT_EQ(button->imageView().image(), button->currentImage()) << "the button shows it";
    button->setHighlighted(false);

    // A newer address, or an image set directly, supersedes a fetch under way.
    button->setImageWithURL("http://img.test/newer.jpg", ControlState::Normal, placeholder);
    fetcher->succeed("http://img.test/thumb.jpg", pngBytes(8, 8));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(button->currentImage(), placeholder);
    auto chosen = std::make_shared<Image>("chosen", Size{5, 5});
    // Setting an image directly also makes the button forget the state's address, which is why the
    // late answer finds nothing to update and the address reads back empty.
    button->setImage(chosen);
    fetcher->succeed("http://img.test/newer.jpg", pngBytes(9, 9));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(button->currentImage(), chosen);
    EXPECT_EQ(button->imageURLForState(ControlState::Normal), "");

    // Only http and https addresses are fetched; the placeholder stays for the others.
    for (std::string address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://img.test/a.png", ""}) {
        button->setImageWithURL(address, ControlState::Selected, pressedPlaceholder);
        EXPECT_EQ(button->imageForState(ControlState::Selected), pressedPlaceholder) << address;
    }
    EXPECT_EQ(fetcher->pendingCount(), 0u);
    // The four are thumb, pressed, bg and newer; the refused addresses in the loop add none.
    EXPECT_EQ(fetcher->requests().size(), 4u) << "no request for the other schemes";

    // A cached picture comes at once, also into a button.
    auto other = std::make_shared<Button>();
    other->setBackgroundImageWithURL("https://img.test/bg.png", ControlState::Normal, placeholder);
    EXPECT_EQ(other->currentBackgroundImage(), button->currentBackgroundImage());
}

// --- The disk cache ---

namespace fs = std::filesystem;

// Gives the whole file byte for byte, or an empty string when it cannot be opened.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
// The stream is a temporary, so the file is flushed and closed by the time this returns and a
// cache can read it at once.
void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}
// Moves the write time back from its present value. This works as ageing because the cache judges
// an entry's age by its file's write time.
void age(const fs::path& file, std::chrono::hours by) { fs::last_write_time(file, fs::last_write_time(file) - by); }

TEST_F(ImageLoaderTest, ADiskCachedPictureShowsWithoutAFetchAndADamagedFileIsFetchedAgain) {
    const std::string url = "http://img.test/disk.png";
    const std::string picture = pngBytes(7, 5);
    auto disk = std::make_shared<ImageDiskCache>(home() / "pictures");
    auto fetcher = std::make_shared<FakeDataFetcher>();
    fetcher->setReply(url, picture);
    // A launch: a new loader over the same folder, its memory empty; the picture it shows.
    const auto launchAndShow = [&]() -> std::optional<Size> {
        // Memory starts empty with the new loader, while the disk cache and the fetcher carry
        // over, so the fetcher's request count tells whether the disk answered.
        ImageLoader::install(fetcher, ImageLoader::kDefaultCacheBytes, disk);
        auto view = std::make_shared<ImageView>();
        view->setImageWithURL(url, placeholder);
        runUntil([&] { return view->image() != placeholder; }, 2.0);
        // The picture may show before its entry is written, so the disk is left to finish before a
        // caller reads or damages the file.
        disk->waitIdle();
        if (view->image() == placeholder) return std::nullopt;
        return view->image()->size();
    };
    EXPECT_EQ(launchAndShow(), (Size{7, 5}));
    EXPECT_EQ(fetcher->requests().size(), 1u);
    const fs::path file = disk->fileOf(url);
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(file.parent_path(), home() / "pictures");
    const std::string stored = fileText(file);
    EXPECT_EQ(stored.substr(stored.size() - picture.size()), picture);

    EXPECT_EQ(launchAndShow(), (Size{7, 5}));
    EXPECT_EQ(fetcher->requests().size(), 1u) << "read from disk, not fetched";

    // Each damage starts from a good entry, because the round before it ended with the file stored
    // again. A new case must leave the address fetchable for the same reason.
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"cut short", [&] { writeText(file, stored.substr(0, stored.size() - 10)); }},
        {"a byte changed", [&] { writeText(file, stored.substr(0, stored.size() - 1) + "!"); }},
        {"no check line", [&] { writeText(file, picture); }},
        {"checked bytes that are no picture",
         [&] {
             // Stored through the cache, so its check holds and the disk hands the bytes over. The
             // loader has to notice that they do not decode and go on to fetch.
             disk->store(url, "<html>not found</html>");
             disk->waitIdle();
         }},
        {"older than a week", [&] { age(file, std::chrono::hours(24 * 8)); }},
        {"a pipe in its place",
         [&] {
             fs::remove(file);
             // A plain open of a pipe for reading blocks until a writer comes, so a cache that
             // opened whatever has the entry's name could hang here.
             ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        const std::size_t before = fetcher->requests().size();
        EXPECT_EQ(launchAndShow(), (Size{7, 5}));
        EXPECT_EQ(fetcher->requests().size(), before + 1) << "fetched again";
        // Equal bytes also mean that an entry holds nothing that varies between stores, such as
        // the time of writing.
        EXPECT_EQ(fileText(file), stored) << "and stored again";
    }
}

TEST_F(ImageLoaderTest, TheDiskCacheKeepsToItsSizeAndAgeOldestFirst) {
    const fs::path folder = home() / "pictures";
    const std::string bytes(1000, 'p');
    const auto stored = [&](const ImageDiskCache& disk, const std::string& name) {
        return fs::exists(disk.fileOf("http://img.test/" + name));
    };
    {
        // Room for two: the third pushes out the oldest.
        ImageDiskCache disk(folder, 2500, std::chrono::hours(24 * 7));
        for (const char* name : {"a", "b", "c"}) {
            disk.store(std::string("http://img.test/") + name, bytes);
            // Waiting after each store has the writes done one by one, so a is the oldest when c
            // goes over the limit.
            disk.waitIdle();
        }
        EXPECT_FALSE(stored(disk, "a"));
        EXPECT_TRUE(stored(disk, "b"));
        EXPECT_TRUE(stored(disk, "c"));
        // One hour past the week is enough to expire b, while c stays fresh.
        age(disk.fileOf("http://img.test/b"), std::chrono::hours(24 * 7 + 1));
        writeText(disk.fileOf("http://img.test/c").string() + ".Xy12Ab", "a write cut short");
    }
    // The next start removes what is older than a week and what an interrupted write left.
    ImageDiskCache disk(folder, 2500, std::chrono::hours(24 * 7));
    disk.waitIdle();
    EXPECT_FALSE(stored(disk, "b"));
    EXPECT_TRUE(stored(disk, "c"));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    // The one file is c, which shows that the leftover beside it went as well as b.
    EXPECT_EQ(files, 1u);

    // Cleared, it takes new pictures again, its folder made anew if it went.
    disk.clear();
    disk.waitIdle();
    EXPECT_TRUE(fs::is_empty(folder));
    // Taken away under a living cache, so the store below cannot count on the folder made at the
    // start.
    fs::remove_all(folder);
    disk.store("http://img.test/d", bytes);
    disk.waitIdle();
    EXPECT_TRUE(stored(disk, "d"));
}

}  // namespace image_loader_test
