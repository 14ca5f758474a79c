#pragma once
// The views of a scrolling view's items on show, by key, and the views that left, waiting in a pool
// by reuse identifier to be handed out again. The table keeps its cells here (keyed by index path),
// the tile strip its tiles (keyed by index): only the items on show have views, so a list of any
// length holds a screenful of them plus the few that wait.
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ui {

template <typename Key, typename V>
class ViewReuse {
public:
    using Ptr = std::shared_ptr<V>;

    // On show, in key order.
    std::map<Key, Ptr> visible;

    // A waiting view of `identifier`, taken out of its pool; none when the pool is empty.
    Ptr dequeue(const std::string& identifier) {
        auto it = pool_.find(identifier);
        if (it == pool_.end() || it->second.empty()) return nullptr;
        Ptr view = std::move(it->second.back());
        it->second.pop_back();
        return view;
    }
    std::size_t poolSize(const std::string& identifier) const {
        auto it = pool_.find(identifier);
        return it == pool_.end() ? 0 : it->second.size();
    }
    // A view that left waits in the pool of `identifier`; without an identifier it is dropped.
    void enqueue(const std::string& identifier, Ptr view) {
        if (!identifier.empty()) pool_[identifier].push_back(std::move(view));
    }

    // Every view on show leaves through `leave` (which enqueues it).
    template <typename Leave>
    void retireAll(Leave leave) {
        for (auto& [key, view] : visible) leave(view);
        visible.clear();
    }

    // Brings the views on show to the keys of `wanted` (in order): views of other keys leave through
    // `leave`, views still wanted are refreshed by `refresh(view, key)`, and `show(key)` makes and
    // adds to `visible` the view of a key without one (false when it made none). True when a view
    // was made.
    template <typename Leave, typename Refresh, typename Show>
    bool retile(const std::vector<Key>& wanted, Leave leave, Refresh refresh, Show show) {
        const std::set<Key> wantedKeys(wanted.begin(), wanted.end());
        for (auto it = visible.begin(); it != visible.end();) {
            if (wantedKeys.count(it->first)) {
                ++it;
            } else {
                leave(it->second);
                it = visible.erase(it);
            }
        }
        bool made = false;
        for (const Key& key : wanted) {
            auto it = visible.find(key);
            if (it != visible.end())
                refresh(*it->second, key);
            else if (show(key))
                made = true;
        }
        return made;
    }

private:
    std::unordered_map<std::string, std::vector<Ptr>> pool_;
};

}  // namespace ui
