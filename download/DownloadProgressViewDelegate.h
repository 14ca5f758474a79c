#pragma once
// Told by a DownloadProgressView when its share reaches 100 %.

class DownloadProgressViewDelegate {
public:
    virtual ~DownloadProgressViewDelegate() = default;
    virtual void finishTranslate() = 0;
};
