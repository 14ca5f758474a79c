#pragma once
// Hears a tap on an item of the home banner.
#include "core/records/RecommendEntity.h"

class RecommendBannerViewDelegate {
public:
    virtual ~RecommendBannerViewDelegate() = default;
    virtual void gotoPlayDetailView(const RecommendEntity& entity) = 0;
};
