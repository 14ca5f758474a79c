#pragma once
// The record of every store sheet made and of every call made to one.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/StoreSheet.h"
#include "platform/services/RecordWindow.h"

namespace services {

struct StoreCall {
    enum class Kind { Present, Dismiss, Load, Loaded, LoadFailed, Done };
    Kind kind = Kind::Present;
    std::size_t sheet = 0;          // StoreSheet::index()
    std::string productIdentifier;  // Load
    bool operator==(const StoreCall&) const = default;
};

class StoreService {
public:
    // The process-wide instance; reset() replaces it with a fresh one (tests).
    static StoreService& shared();
    static void reset();

    // Sheets in order of creation.
    const std::vector<std::shared_ptr<StoreSheet>>& sheets() const { return sheets_; }
    std::shared_ptr<StoreSheet> lastSheet() const { return sheets_.empty() ? nullptr : sheets_.back(); }
    const std::vector<StoreCall>& calls() const { return calls_; }

    // Used by the sheets to report themselves and their calls.
    void add(std::shared_ptr<StoreSheet> sheet) { sheets_.push_back(std::move(sheet)); }
    void record(const StoreCall& call) { keepRecent(calls_, call); }

private:
    std::vector<std::shared_ptr<StoreSheet>> sheets_;
    std::vector<StoreCall> calls_;
};

}  // namespace services
