#pragma once
// Writes a comment, or a reply to a comment or to a reply inside its thread.
#include <optional>
#include <string>

#include "core/net/Completion.h"
#include "core/net/ZRBaseInfoProvider.h"

class WriteCommentProvider : public ZRBaseInfoProvider {
public:
    using Handler = requests::Completion<bool>;

    WriteCommentProvider();

    std::optional<std::string> video_id;       // the video commented on
    std::optional<std::string> content;        // the text typed
    std::optional<std::string> parent_id;      // the comment answered (unset for a new comment)
    std::optional<std::string> reply_id;       // the reply answered inside a thread (unset otherwise)
    std::optional<std::string> comment_image;  // the attached picture as Base64 JPEG data (unset without one)

    void requestWriteCommentHandler(Handler handler);

    static const requests::ProviderClass& requestClass();
    const requests::ProviderClass* providerClass() const override { return &requestClass(); }
};
