#pragma once
// The owner of the function row: one of its buttons was tapped; the button's tag says which
// (0 favourite, 1 share, 2 cache).
namespace ui {
class Button;
}

class VideoDetailFunctionDetegate {
public:
    virtual ~VideoDetailFunctionDetegate() = default;
    virtual void videoDetailFunctionWithTag(ui::Button& sender) = 0;
};
