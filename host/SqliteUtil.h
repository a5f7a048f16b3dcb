#pragma once

#include "platform/db/DatabaseError.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

// Thin checked wrappers over the SQLite C API for the demo host: every
// return code is checked here and a failure becomes a DatabaseError that
// carries SQLite's message.
namespace sql {

[[noreturn]] inline void fail(sqlite3 *db, int rc)
{
    const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DatabaseError(QString::fromUtf8(msg ? msg : sqlite3_errstr(rc)), rc);
}

inline void exec(sqlite3 *db, const char *text)
{
    char *err = nullptr;
    const int rc = sqlite3_exec(db, text, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DatabaseError(msg, rc);
    }
}

class Statement
{
public:
    Statement(sqlite3 *db, const char *text) : m_db(db)
    {
        const int rc = sqlite3_prepare_v2(db, text, -1, &m_st, nullptr);
        if (rc != SQLITE_OK)
            fail(db, rc);
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bindNull(int i) { check(sqlite3_bind_null(m_st, i)); }
    void bind(int i, qint64 v) { check(sqlite3_bind_int64(m_st, i, v)); }
    void bind(int i, int v) { check(sqlite3_bind_int64(m_st, i, v)); }
    void bind(int i, double v) { check(sqlite3_bind_double(m_st, i, v)); }
    // An empty text is NULL, as in Oracle.
    void bind(int i, const QString &v)
    {
        if (v.isEmpty()) {
            bindNull(i);
            return;
        }
        const QByteArray u = v.toUtf8();
        check(sqlite3_bind_text(m_st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT));
    }
    // UTF-8 text that outlives the statement's next step (literals, cached
    // bytes); empty binds NULL.
    void bind(int i, const char *v)
    {
        if (!v || !*v) {
            bindNull(i);
            return;
        }
        check(sqlite3_bind_text(m_st, i, v, -1, SQLITE_STATIC));
    }
    void bind(int i, const QByteArray &utf8)
    {
        if (utf8.isEmpty()) {
            bindNull(i);
            return;
        }
        check(sqlite3_bind_text(m_st, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
    }
    void bindBlob(int i, const QByteArray &v)
    {
        if (v.isEmpty()) {
            bindNull(i);
            return;
        }
        check(sqlite3_bind_blob(m_st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT));
    }
    // Optional values: invalid/null QVariant binds NULL.
    void bindOpt(int i, const QVariant &v)
    {
        if (!v.isValid() || v.isNull())
            bindNull(i);
        else if (v.typeId() == QMetaType::Double)
            bind(i, v.toDouble());
        else if (v.typeId() == QMetaType::QString)
            bind(i, v.toString());
        else
            bind(i, v.toLongLong());
    }

    // true while a row is available; false when done.
    bool step()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        const int code = rc;
        sqlite3_reset(m_st);
        fail(m_db, code);
    }
    // Runs once and makes the statement ready for the next bindings.
    void run()
    {
        step();
        reset();
    }
    void reset()
    {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }

    QString columnText(int c) const
    {
        const unsigned char *t = sqlite3_column_text(m_st, c);
        return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(m_st, c)) : QString();
    }
    qint64 columnInt(int c) const { return sqlite3_column_int64(m_st, c); }
    double columnDouble(int c) const { return sqlite3_column_double(m_st, c); }
    bool columnIsNull(int c) const { return sqlite3_column_type(m_st, c) == SQLITE_NULL; }
    sqlite3_stmt *handle() const { return m_st; }

private:
    void check(int rc)
    {
        if (rc != SQLITE_OK)
            fail(m_db, rc);
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_st = nullptr;
};

} // namespace sql
