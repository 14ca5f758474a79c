#pragma once
// What the landscape player reads of an entry of its list: an online entry (`video_id`,
// `video_title`) or a downloaded one (`videoId`, `videoTitle`), the address of a downloaded
// video's file, and a frame of that file.
#include <string>
#include <variant>

#include "core/records/DownVideoModel.h"
#include "core/records/VideoEntity.h"
#include "core/records/VideoListModel.h"
#include "platform/media/Time.h"
#include "platform/ui/Image.h"

namespace PlayerEntry {

using Entry = std::variant<VideoListModel, VideoEntity, DownVideoModel>;

std::string title(const Entry& entry);
std::string videoId(const Entry& entry);
// The file of a downloaded video: "<videoId>.mov" in the download folder, as a file address with
// every byte outside the unreserved set and "/" escaped; empty (an address that fails as a missing
// file) for an id that cannot name a file there.
std::string localVideoURL(const std::string& videoId);
// The file's frame at `time` (up to 5 attempts while the frame found lies more than 0.01 s off);
// none for a file that cannot be read.
ui::ImagePtr frameAt(const std::string& url, media::Time time);

}  // namespace PlayerEntry
