#pragma once
// A database file that SQLite opens and reads but never writes: a sound file whose header asks for
// a newer writer (the write version above 2), so that every write fails as on a read-only file.
// Not damaged: nothing sets it aside.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace testsupport {

inline bool makeUnwritableDatabase(const std::filesystem::path& file) {
    std::filesystem::remove_all(file);
    sqlite3* db = nullptr;
    const bool made = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, "create table unwritable (x integer)", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!made) return false;
    std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
    bytes.seekp(18);
    bytes.put(3);
    return static_cast<bool>(bytes);
}

}  // namespace testsupport
