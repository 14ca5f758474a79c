#pragma once
// The completion of a request a screen sent, for the screens whose replies all end alike: it holds
// the screen weakly and does nothing once the screen is gone; otherwise the loading overlay hides
// and an error shows as the service's message in a toast. What differs stays with the screen:
// `onValue(self, value)` takes a value (`onValue(self)` a success without one) and
// `onError(self, error)`, when given, runs after the toast.
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/foundation/Result.h"
#include "platform/ui/WeakRef.h"

namespace screencompletion {
struct NoErrorStep {};
}  // namespace screencompletion

template <class Screen, class OnValue, class OnError = screencompletion::NoErrorStep>
auto completionFor(Screen* screen, OnValue onValue, OnError onError = {}) {
    return
        [weak = ui::weakSelf(screen), onValue = std::move(onValue), onError = std::move(onError)](auto result) -> void {
            const std::shared_ptr<Screen> self = weak.lock();
            if (!self) return;
            self->hideProgressHUD();
            if (!result.ok()) {
                self->defaultFailedSolution(result.error());
                if constexpr (!std::is_same_v<OnError, screencompletion::NoErrorStep>) onError(self, result.error());
                return;
            }
            if constexpr (std::is_same_v<decltype(result), foundation::Status>)
                onValue(self);
            else
                onValue(self, std::move(result).value());
        };
}
