#pragma once
// The owner of a problem-type panel: a row was chosen (its name and the id at the same place).
#include <string>

#include "core/records/JsonValue.h"

class ErrorsListViewDelegate {
public:
    virtual ~ErrorsListViewDelegate() = default;
    virtual void submitQuestionTypeAndHideViewWithType_Id(const std::string& type, const records::JsonValue& Id) = 0;
};
