#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/net/DataFetcher.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/ImageView.h"
#include "tests/support/FakeDataFetcher.h"
#include "tests/support/TestEnv.h"

namespace image_loader_test {

using namespace ui;
using testsupport::FakeDataFetcher;
using testsupport::FakeReply;
using testsupport::pngBytes;

class ImageLoaderTest : public testsupport::VelloraTest {
protected:
    std::string url(const std::string& path) { return service().baseAddress() + path; }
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
    ASSERT_TRUE(fetcher->succeed("http://img.test/old.png", pngBytes(10, 10)));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->image()->size(), (Size{200, 100})) << "the older answer never shows";

    // Failure keeps the placeholder; so do bytes that are no picture.
    auto other = std::make_shared<ImageView>();
    other->setImageWithURL("http://img.test/missing.png", placeholder);
    fetcher->fail("http://img.test/missing.png");
    auto third = std::make_shared<ImageView>();
    third->setImageWithURL("http://img.test/text.png", placeholder);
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
    c->setImageWithURL("http://img.test/shared.jpg", placeholder);
    EXPECT_EQ(a->image()->size(), (Size{5, 5}));
    EXPECT_EQ(b->image(), a->image());
    EXPECT_EQ(c->image(), a->image());
    EXPECT_EQ(std::count(fetcher->requests().begin(), fetcher->requests().end(), "http://img.test/shared.jpg"), 1);

    // A view gone before the answer is left alone.
    auto gone = std::make_shared<ImageView>();
    gone->setImageWithURL("http://img.test/late.png", placeholder);
    gone.reset();
    fetcher->succeed("http://img.test/late.png", pngBytes(1, 1));
    foundation::RunLoop::main().runUntilIdle();
    EXPECT_EQ(fetcher->pendingCount(), 0u);
}

TEST_F(ImageLoaderTest, OverHttpAgainstTheFakeService) {
    net::HttpClient client;
    ImageLoader::install(std::make_shared<net::HttpDataFetcher>(client, 1024));
    service().setReply("/pic/slow.png", FakeReply{200, "image/png", pngBytes(30, 30), 100});
    service().setReply("/pic/fast.png", FakeReply{200, "image/png", pngBytes(64, 32)});
    service().setReply("/pic/404.png", FakeReply{404, "text/html", "nope"});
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

    ASSERT_TRUE(runUntil([&] { return ImageLoader::shared()->fetchesInFlight() == 0; }));
    EXPECT_EQ(view->image()->size(), (Size{64, 32})) << "the slower, older picture was superseded";
    EXPECT_EQ(missing->image(), placeholder);
    EXPECT_EQ(huge->image(), placeholder) << "over the size cap";
    EXPECT_EQ(local->image(), placeholder);
    EXPECT_EQ(empty->image(), placeholder);
    EXPECT_EQ(service().requestCount(), 4u) << "no request for addresses other than http(s)";
    for (const auto& r : service().requests()) EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(ImageLoader::shared()->cachedCount(), 2u);
}

TEST_F(ImageLoaderTest, CacheDropsTheLeastRecentlyUsedPictures) {
    auto fetcher = std::make_shared<FakeDataFetcher>();
    const std::size_t one = ImageLoader::costOf(*Image::imageWithData(pngBytes(1, 1)));
    auto loader = ImageLoader::install(fetcher, one * 2);
    for (std::string name : {"a", "b", "c"}) fetcher->setReply("http://x.test/" + name, pngBytes(1, 1));
    auto v = std::make_shared<ImageView>();
    for (std::string name : {"a", "b", "a", "c", "a", "b"}) {
        v->setImageWithURL("http://x.test/" + name);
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
    EXPECT_EQ(fetcher->requests().size(), 4u) << "no request for the other schemes";

    // A cached picture comes at once, also into a button.
    auto other = std::make_shared<Button>();
    other->setBackgroundImageWithURL("https://img.test/bg.png", ControlState::Normal, placeholder);
    EXPECT_EQ(other->currentBackgroundImage(), button->currentBackgroundImage());
}

}  // namespace image_loader_test
