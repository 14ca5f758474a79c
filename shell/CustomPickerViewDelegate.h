#pragma once
class CustomPickerView;

// Hears the save of a CustomPickerView ("存储"); the sheet closes after the call.
class CustomPickerViewDelegate {
public:
    virtual ~CustomPickerViewDelegate() = default;
    virtual void customPickerViewDidDismiss(CustomPickerView& picker) = 0;
};
