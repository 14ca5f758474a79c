/*
 * Brings a picture to the views that ask for its address, looking in memory, then in the disk
 * cache if there is one, then fetching. An entry in waiters_ marks an address as being looked up,
 * and later loads of it join that entry. latest_ holds the generation of the newest load for a
 * slot, by which deliver tells a superseded waiter from a current one. None of this state is
 * locked, so loads and the fetcher's answers must come on the main thread, where the disk cache's
 * answers arrive.
 */
#include "platform/ui/ImageLoader.h"

#include <optional>

#include "platform/foundation/ProcessState.h"
#include "platform/foundation/Result.h"
#include "platform/ui/ImageView.h"

namespace ui {

namespace {
// The reset is registered on first use and drops the loader with the process's other objects.
std::shared_ptr<ImageLoader>& installed() {
    static std::shared_ptr<ImageLoader> loader;
    static const foundation::StateReset reset(
        "ui::ImageLoader", [] { loader.reset(); }, foundation::ProcessState::Stage::Objects);
    return loader;
}
}  // namespace

// A picture with 20,000 encoded bytes and 40,000 bytes of pixels counts 60,000; without a bitmap
// only the encoded bytes count.
std::size_t ImageLoader::costOf(const Image& image) {
    auto pixels = image.bitmap();
    return image.data().size() + (pixels ? pixels->bytes().size() : 0);
}

ImageLoader::ImageLoader(std::shared_ptr<net::DataFetcher> fetcher, std::size_t cacheBytes,
                         std::shared_ptr<ImageDiskCache> disk)
    : fetcher_(std::move(fetcher)), disk_(std::move(disk)), cacheLimit_(cacheBytes) {}

std::shared_ptr<ImageLoader> ImageLoader::install(std::shared_ptr<net::DataFetcher> fetcher, std::size_t cacheBytes,
                                                  std::shared_ptr<ImageDiskCache> disk) {
    auto loader = std::make_shared<ImageLoader>(std::move(fetcher), cacheBytes, std::move(disk));
    installed() = loader;
    std::weak_ptr<ImageLoader> weak = loader;
    // The handler holds the loader weakly, so it does not keep it alive; once the loader is gone,
    // setting an address loads nothing.
    ImageView::setURLImageHandler([weak](ImageView& view, const std::string& url) {
        if (auto l = weak.lock()) l->load(view, url);
    });
    return loader;
}

void ImageLoader::uninstall() {
    installed().reset();
    ImageView::setURLImageHandler({});
}

ImageLoader* ImageLoader::shared() { return installed().get(); }

void ImageLoader::load(ImageView& view, const std::string& url) {
    load(view, 0, url, [](View& v, const ImagePtr& image) { static_cast<ImageView&>(v).setImage(image); });
}

void ImageLoader::load(View& view, unsigned slotIndex, const std::string& url, Apply apply) {
    // The raw pointer serves only as a key and is never dereferenced; the waiter's weak pointer is
    // what reaches the view.
    const Slot slot{&view, slotIndex};
    if (!net::HttpDataFetcher::isFetchableURL(url)) {
        latest_.erase(slot);  // an older fetch into the slot no longer shows either
        return;
    }
    // One counter serves all slots, so no number repeats. If a slot loads A as 1 and then B as 2,
    // A's delivery finds 2 and skips it.
    const std::uint64_t generation = ++generation_;
    latest_[slot] = generation;
    if (ImagePtr image = cached(url)) {
        // Without its entry in latest_, an older fetch still under way for this slot counts as
        // superseded and cannot replace the picture shown now.
        latest_.erase(slot);
        apply(view, image);
        return;
    }
    auto& list = waiters_[url];
    list.push_back({view.weak_from_this(), slot, generation, std::move(apply)});
    if (list.size() > 1) return;  // a fetch of this address is under way
    if (!disk_) return startFetch(url);
    std::weak_ptr<ImageLoader> weak = weak_from_this();
    disk_->read(url, [weak, url](std::optional<std::string> bytes) {
        if (auto self = weak.lock()) self->foundOnDisk(url, std::move(bytes));
    });
}

void ImageLoader::foundOnDisk(const std::string& url, std::optional<std::string> bytes) {
    if (!waiters_.count(url)) return;
    if (bytes) {
        if (auto image = Image::imageWithData(std::move(*bytes)); image.ok()) {
            remember(url, image.value(), costOf(*image.value()));
            return deliver(url, image.value());
        }
        // Queued before the store that follows a successful fetch, so the cache's job order keeps
        // it from deleting the new file.
        disk_->remove(url);  // stored bytes that are no picture
    }
    startFetch(url);
}

void ImageLoader::startFetch(const std::string& url) {
    std::weak_ptr<ImageLoader> weak = weak_from_this();
    fetcher_->fetch(url, [weak, url](foundation::Result<std::string> bytes) {
        // A failed fetch shows no image, whatever the reason.
        if (auto self = weak.lock())
            self->finish(url, bytes.ok() ? std::optional<std::string>(std::move(bytes).value()) : std::nullopt);
    });
}

void ImageLoader::finish(const std::string& url, std::optional<std::string> bytes) {
    if (!waiters_.count(url)) return;
    ImagePtr image;
    if (bytes) {
        if (auto decoded = Image::imageWithData(std::move(*bytes)); decoded.ok()) {
            image = std::move(decoded).value();
            remember(url, image, costOf(*image));
            // Reached only after decoding succeeded, so bytes that are no picture are not stored.
            if (disk_) disk_->store(url, image->data());
        }
    }
    deliver(url, image);
}

void ImageLoader::deliver(const std::string& url, const ImagePtr& image) {
    auto it = waiters_.find(url);
    if (it == waiters_.end()) return;
    // The list is taken out before any waiter is called, so an `apply` that loads the same address
    // again cannot disturb this loop.
    std::vector<Waiter> list = std::move(it->second);
    waiters_.erase(it);
    for (Waiter& w : list) {
        auto latest = latest_.find(w.slot);
        if (latest == latest_.end() || latest->second != w.generation) continue;  // superseded
        // Erased before the view is checked, so views that are gone and failed fetches leave no
        // entry behind.
        latest_.erase(latest);
        auto view = w.view.lock();
        if (!view || !image) continue;  // gone, or the placeholder stays
        w.apply(*view, image);
    }
}

ImagePtr ImageLoader::cached(const std::string& url) {
    auto it = cache_.find(url);
    if (it == cache_.end()) return nullptr;
    // splice moves the list node without copying it, so the iterator kept in the cache entry stays
    // valid.
    useOrder_.splice(useOrder_.begin(), useOrder_, it->second.use);
    return it->second.image;
}

void ImageLoader::remember(const std::string& url, ImagePtr image, std::size_t bytes) {
    // A picture above the whole limit would push out all the others and still not fit.
    if (bytes > cacheLimit_) return;
    if (auto it = cache_.find(url); it != cache_.end()) {
        cachedBytes_ -= it->second.bytes;
        useOrder_.erase(it->second.use);
        cache_.erase(it);
    }
    // With a limit of 100, 90 held and 30 to add, the least recently used go until at most 70 are
    // left.
    while (cachedBytes_ + bytes > cacheLimit_ && !useOrder_.empty()) {
        auto last = cache_.find(useOrder_.back());
        cachedBytes_ -= last->second.bytes;
        // The map entry goes before the list node, whose string is the key it was found by.
        cache_.erase(last);
        useOrder_.pop_back();
    }
    useOrder_.push_front(url);
    cache_[url] = {std::move(image), bytes, useOrder_.begin()};
    cachedBytes_ += bytes;
}

// Lookups under way are not stopped: their pictures enter the caches again when they finish.
void ImageLoader::clearCache() {
    cache_.clear();
    useOrder_.clear();
    cachedBytes_ = 0;
    if (disk_) disk_->clear();
}

}  // namespace ui
