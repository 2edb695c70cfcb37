#pragma once
// The bare SQLite side of the benchmarks, written as a careful program would write it:
// every statement prepared once and reused with its values bound, every row stepped to the
// end of its result, each field read once through its sqlite3_value, and the texts made as
// the window shows them. What is left between the two is the cost of the program's layer.

#include "platform/convert.h"
#include "platform/database.h"

#include <QString>
#include <sqlite3.h>
#include <stdexcept>

namespace bare {

class Statement {
public:
    Statement(sqlite3* handle, const char* sql)
    {
        if (sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(handle));
    }
    Statement(sqlite3* handle, const QString& sql) : Statement(handle, sql.toUtf8().constData()) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return stmt_; }
    bool step() const { return sqlite3_step(stmt_) == SQLITE_ROW; }
    // Field c of the current row, to be read once.
    sqlite3_value* field(int c) const { return sqlite3_column_value(stmt_, c); }
    void reset() const
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    void bindText(int index, const QString& text) const
    {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(stmt_, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// A field as the lists show it: a whole number in its digits, a figure as a single's text,
// a text trimmed of blanks, Null empty.
inline QString shownText(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return conv::wholeText(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return conv::singleText(float(sqlite3_value_double(value)));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return conv::trimBlanks(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    }
    default:
        return {};
    }
}

// A field as a single-precision figure (Null 0).
inline float single(sqlite3_value* value)
{
    return float(sqlite3_value_double(value));
}

// The look-up of a material by its code without regard to letter case, through the folded
// codes, as the program looks codes up: every row of the code is stepped through.
class CodeLookup {
public:
    explicit CodeLookup(sqlite3* handle)
        : select_(handle, "select * from protesyles where rowid in "
                          "(select ID from folded_protesyles_kodikos where folded=?)")
    {
    }
    // Binds the code; rows are then stepped through step() and read through field().
    void find(const QString& code) const
    {
        select_.reset();
        select_.bindText(1, db::foldCase(conv::trimBlanks(code)));
    }
    bool step() const { return select_.step(); }
    sqlite3_value* field(int c) const { return select_.field(c); }

private:
    Statement select_;
};

} // namespace bare
