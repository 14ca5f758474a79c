#pragma once
// The remote-image loader behind ImageView::setImageWithURL and Button::setImageWithURL. Once
// installed, setting an address on a view shows the placeholder at once (the view does that) and
// fetches the picture (only http and https addresses; others are never fetched):
// on success the decoded picture (PNG or JPEG, scale 1) replaces the placeholder; on failure
// (unsupported address, bad reply, bytes that are no picture, too large) the placeholder stays.
// A newer address set on the same view (for a button: the same state and kind of image)
// supersedes the older: the older picture never shows.
// Fetched bytes are decoded to pixels before they show. Pictures are kept in an in-memory cache
// (least recently used out first, by the size of their bytes and pixels); fetches
// of one address asked for while one is under way share it. With a disk cache, an address not in
// memory is looked for there first (off the main thread; the fetch starts once it was not found,
// and bytes there that are no picture are removed), and fetched bytes are stored there.
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/DataFetcher.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDiskCache.h"

namespace ui {

class ImageView;
class View;

class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
public:
    static constexpr std::size_t kDefaultCacheBytes = 32u * 1024 * 1024;

    ImageLoader(std::shared_ptr<net::DataFetcher> fetcher, std::size_t cacheBytes = kDefaultCacheBytes,
                std::shared_ptr<ImageDiskCache> disk = nullptr);

    // Makes a loader the process-wide one and ImageView's handler; answers it.
    static std::shared_ptr<ImageLoader> install(std::shared_ptr<net::DataFetcher> fetcher,
                                                std::size_t cacheBytes = kDefaultCacheBytes,
                                                std::shared_ptr<ImageDiskCache> disk = nullptr);
    static void uninstall();
    static ImageLoader* shared();

    // Where a fetched picture goes: the view (held weakly) and a slot of it; a newer load into the
    // same slot supersedes an older one.
    using Apply = std::function<void(View& view, const ImagePtr& image)>;
    void load(View& view, unsigned slot, const std::string& url, Apply apply);
    void load(ImageView& view, const std::string& url);

    // What a picture counts against the cache: its encoded bytes and its pixels.
    static std::size_t costOf(const Image& image);

    // The fetcher pictures come through (also the process's fetcher for other remote bytes).
    const std::shared_ptr<net::DataFetcher>& fetcher() const { return fetcher_; }

    // None without a disk cache.
    const std::shared_ptr<ImageDiskCache>& diskCache() const { return disk_; }

    std::size_t cachedCount() const { return cache_.size(); }
    std::size_t cachedBytes() const { return cachedBytes_; }
    // Forgets the pictures in memory and empties the disk cache: the next ones are fetched again.
    void clearCache();
    // Addresses being fetched.
    std::size_t fetchesInFlight() const { return waiters_.size(); }

private:
    using Slot = std::pair<const View*, unsigned>;
    struct Waiter {
        std::weak_ptr<View> view;
        Slot slot;
        std::uint64_t generation;
        Apply apply;
    };
    struct Cached {
        ImagePtr image;
        std::size_t bytes;
        std::list<std::string>::iterator use;
    };
    // The disk cache's answer: the picture, else a fetch.
    void foundOnDisk(const std::string& url, std::optional<std::string> bytes);
    void startFetch(const std::string& url);
    void finish(const std::string& url, std::optional<std::string> bytes);
    // Shows `image` (none: the placeholders stay) in the slots still waiting for `url`.
    void deliver(const std::string& url, const ImagePtr& image);
    ImagePtr cached(const std::string& url);
    void remember(const std::string& url, ImagePtr image, std::size_t bytes);

    std::shared_ptr<net::DataFetcher> fetcher_;
    std::shared_ptr<ImageDiskCache> disk_;
    std::size_t cacheLimit_;
    std::size_t cachedBytes_ = 0;
    std::list<std::string> useOrder_;  // most recent first
    std::unordered_map<std::string, Cached> cache_;
    std::map<std::string, std::vector<Waiter>> waiters_;
    std::map<Slot, std::uint64_t> latest_;
    std::uint64_t generation_ = 0;
};

}  // namespace ui
