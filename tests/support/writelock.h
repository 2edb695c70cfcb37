#pragma once
// Another program that holds a database file's write lock for a while, then lets it go, as a
// second copy of the program or the sqlite3 tool does while it writes.

#include <QString>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>

namespace testenv {

class ShortWriteLock {
public:
    ShortWriteLock(const QString& path, std::chrono::milliseconds held)
    {
        sqlite3_open(path.toUtf8().constData(), &handle_);
        EXPECT_EQ(sqlite3_exec(handle_, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
        release_ = std::thread([this, held] {
            std::this_thread::sleep_for(held);
            sqlite3_exec(handle_, "rollback", nullptr, nullptr, nullptr);
        });
    }
    ~ShortWriteLock()
    {
        release_.join();
        sqlite3_close(handle_);
    }
    ShortWriteLock(const ShortWriteLock&) = delete;
    ShortWriteLock& operator=(const ShortWriteLock&) = delete;

private:
    sqlite3* handle_ = nullptr;
    std::thread release_;
};

} // namespace testenv
