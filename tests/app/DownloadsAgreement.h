#pragma once
// What the console's "downloads" says of each queued video against what the downloading screen
// shows of it: a script prints the screen ("screen") and the downloads right after it, and every
// such pair must agree row by row: the same videos in the same order, the state ("缓存中" for
// downloading, "等待中" for waiting, "暂停" for paused) and the megabytes held (those of the
// video's running transfer, else the queue's count).
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace downloads_agreement {

struct ShownRow {
    std::string title;
    std::string state;
    std::string held;  // "1.5" of "1.5M/3.0M"
};

struct QueuedVideo {
    std::string id;
    std::string title;
    std::string state;
    long long bytes = 0;
};

// The downloading screen's rows in the listing that starts at `from`.
inline std::vector<ShownRow> shownRows(const std::string& listing) {
    // The sizes, then a paused row's reason, if any.
    static const std::regex row(R"re(^  0\.\d+ "([^"]*)" "([^"]*)" "([0-9.]+)M/[0-9.]+M(?: [^"]*)?")re");
    std::vector<ShownRow> out;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, row)) out.push_back({m[1], m[2], m[3]});
    }
    return out;
}

// The queue of a "downloads" listing, with the held bytes of each running transfer.
inline std::vector<QueuedVideo> queuedVideos(const std::string& listing) {
    static const std::regex queued(R"re(^  \d+ (\S+) "([^"]*)" (\S+) (-?\d+) bytes$)re");
    static const std::regex transfer(R"re(^  (\S+) executing (\d+)/\d+ bytes$)re");
    std::vector<QueuedVideo> out;
    std::map<std::string, long long> running;
    std::istringstream in(listing);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  ", 0) != 0) {
            section = line.substr(0, line.find(':'));
            continue;
        }
        std::smatch m;
        if (section == "queue" && std::regex_search(line, m, queued))
            out.push_back({m[1], m[2], m[3], std::stoll(m[4])});
        if (section == "transfers" && std::regex_search(line, m, transfer)) running[m[1]] = std::stoll(m[2]);
    }
    for (auto& video : out)
        if (running.count(video.id)) video.bytes = running[video.id];
    return out;
}

// What differs between a screen listing of the downloading screen and the downloads listing
// printed after it; "" when they agree.
inline std::string disagreement(const std::string& screen, const std::string& downloads) {
    static const std::map<std::string, std::string> shownAs = {
        {"downloading", "缓存中"}, {"waiting", "等待中"}, {"paused", "暂停"}, {"finished", ""}};
    const auto rows = shownRows(screen);
    const auto queue = queuedVideos(downloads);
    std::ostringstream out;
    if (rows.size() != queue.size())
        out << "the screen shows " << rows.size() << " rows, the queue holds " << queue.size() << " videos\n";
    for (std::size_t i = 0; i < rows.size() && i < queue.size(); ++i) {
        const auto& row = rows[i];
        const auto& video = queue[i];
        const auto state = shownAs.find(video.state);
        char held[32];
        std::snprintf(held, sizeof held, "%.1f", static_cast<double>(video.bytes) / 1048576.0);
        if (row.title != video.title)
            out << "row " << i << " shows \"" << row.title << "\", the queue " << video.id;
        else if (state == shownAs.end() || state->second != row.state)
            out << "row " << i << " (" << video.id << ") shows \"" << row.state << "\", the queue says " << video.state;
        else if (row.held != held)
            out << "row " << i << " (" << video.id << ") shows " << row.held << "M held, the downloads " << held << "M";
        else
            continue;
        out << "\n";
    }
    return out.str();
}

// Checks every downloading screen listing of a script's output that a downloads listing directly
// follows; answers how many pairs were checked.
inline int expectAgreement(const std::string& out) {
    const std::string screenStart = "screen: DownloadingViewController\n";
    int pairs = 0;
    for (auto at = out.find(screenStart); at != std::string::npos; at = out.find(screenStart, at + 1)) {
        const auto queue = out.find("\nqueue: ", at);
        if (queue == std::string::npos) break;
        const auto next = out.find("\nscreen: ", at + 1);
        const auto root = out.find("\nroot: ", at + 1);
        if ((next != std::string::npos && next < queue) || (root != std::string::npos && root < queue)) continue;
        const auto end = out.find("\nfinished: ", queue);
        const std::string screen = out.substr(at, queue - at);
        const std::string downloads = out.substr(queue + 1, end == std::string::npos ? std::string::npos : end - queue);
        EXPECT_EQ(disagreement(screen, downloads), "") << screen << downloads;
        ++pairs;
    }
    return pairs;
}

}  // namespace downloads_agreement
