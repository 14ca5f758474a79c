/*
 * Takes a store product sheet through presenting, loading, failing and closing. A load ends either
 * by a direct call from the test or by a loader installed for all sheets, and in both cases the
 * completion receives the outcome. A failed load does not close the sheet: that takes a tap on
 * Done, which reaches the delegate, and the delegate dismisses it.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/StoreService.h"
#include "platform/services/StoreSheet.h"
#include "tests/platform/services/ServicesFixture.h"

namespace store_sheet_test {

using services_fixture::ServicesTest;
using namespace services;

class RecordingStoreDelegate : public StoreSheetDelegate {
public:
    void productViewControllerDidFinish(StoreSheet& sheet) override {
        // The delegate does the closing: tapDone() reports here, and this dismiss() is what takes
        // the sheet off the screen.
        ++finished;
        sheet.dismiss(true);
    }
    int finished = 0;
};

TEST_F(ServicesTest, StoreSheetStaysOpenAfterAFailedLoadUntilTheUserClosesIt) {
    auto delegate = std::make_shared<RecordingStoreDelegate>();
    auto sheet = StoreSheet::create();
    sheet->setDelegate(delegate);
    sheet->presentFromViewController({}, true);
    std::vector<foundation::Status> results;
    sheet->loadProductWithIdentifier("987654321", [&](const foundation::Status& loaded) { results.push_back(loaded); });
    EXPECT_EQ(sheet->loadState(), StoreSheet::LoadState::Loading);
    ASSERT_TRUE(sheet->failLoad({"Store", 0, "not found"}));
    // The load has already ended, so it cannot end a second time, and the completion stays at one
    // call.
    EXPECT_FALSE(sheet->completeLoad());
    ASSERT_EQ(results.size(), 1u);
    ASSERT_FALSE(results[0].ok());
    EXPECT_EQ(results[0].error().message, "not found");
    EXPECT_TRUE(sheet->isPresented());

    ASSERT_TRUE(sheet->tapDone());
    EXPECT_EQ(delegate->finished, 1);
    EXPECT_FALSE(sheet->isPresented());
    // A closed sheet ignores the tap, so the delegate is not told twice.
    EXPECT_FALSE(sheet->tapDone());
    EXPECT_EQ(StoreService::shared().lastSheet(), sheet);
    // The product id is recorded with the call, although the load itself failed.
    EXPECT_EQ(StoreService::shared().calls()[1], (StoreCall{StoreCall::Kind::Load, 0, "987654321"}));
}

// Where a loader takes the loads (the window program's, which reaches no store), the load it fails
// ends as a failed load does: the completion hears the error and the sheet stays open.
TEST_F(ServicesTest, StoreSheetLoaderEndsTheLoadItTakes) {
    std::vector<std::string> taken;
    StoreSheet::setLoader([&](StoreSheet& sheet) {
        taken.push_back(sheet.productIdentifier());
        // Fails the load from inside loadProductWithIdentifier(), so the result is there as soon
        // as that call returns and no run loop is needed.
        sheet.failLoad({"StoreSheet", 1, "no store"});
    });
    // The loader is static and refers to taken, a local variable. This guard removes it on every
    // way out, including an early return from a failed ASSERT, and being declared later it is
    // destroyed before taken.
    struct Unset {
        ~Unset() { StoreSheet::setLoader(nullptr); }
    } unset;
    auto sheet = StoreSheet::create();
    sheet->presentFromViewController({}, true);
    std::vector<foundation::Status> results;
    sheet->loadProductWithIdentifier("42", [&](const foundation::Status& loaded) { results.push_back(loaded); });
    EXPECT_EQ(taken, std::vector<std::string>{"42"});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].error().message, "no store");
    // The sheet ends in the Failed state but stays presented, just as when the test fails the load
    // itself.
    EXPECT_EQ(sheet->loadState(), StoreSheet::LoadState::Failed);
    EXPECT_TRUE(sheet->isPresented());
}

}  // namespace store_sheet_test
