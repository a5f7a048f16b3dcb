#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Database;

// A statement on a Database, with named parameters by the colon convention of
// the query component:
//  - outside single-quoted literals ":NAME" (letters, digits, underscore,
//    ":1" included) is a parameter; each name is one value however often it
//    occurs;
//  - "::" is one literal ':' sent to the server and creates no parameter;
//  - inside quoted literals ('...' and "...") colons are left alone; comments
//    are not special.
// Setting the text re-derives the parameter list once; names still present
// keep their values, names that vanished lose them.
//
// Values: an invalid QVariant (QVariant()) or a null one binds SQL NULL
// ("explicit Null"); a name never given a value makes open() fail naming it.
// Numbers bind as floating point (whole numbers as integers, so text codes
// compare as Oracle compares them), QDate/QDateTime as day counts since
// 1899-12-30, texts as texts (an empty text binds NULL, as in Oracle).
//
// Rows: a column declared DATE or TIMESTAMP, SYSDATE and a parameter bound as
// a date and selected back give QDateTime values (asString: "dd/mm/yyyy",
// with the time when there is one; asFloat: the day count).
//
// open() materialises every row; navigation goes both ways. As in the query
// component, open() on an open query does nothing and changing the text
// closes it.
class Query
{
public:
    explicit Query(Database &db);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    Database &database() const;

    // Optional name (the component name, e.g. "Q_Linha"), used in messages.
    QString name() const;
    void setName(const QString &name);

    // SQL text as lines (joined by CR LF when sent).
    QStringList sql() const;
    void setSql(const QStringList &lines);
    QString sqlText() const;
    void setSqlText(const QString &text);
    void addSql(const QString &line);
    void clearSql();

    // Parameters, in order of first occurrence.
    QStringList paramNames() const;
    bool hasParam(const QString &name) const;
    // Throws DatabaseError when the statement has no parameter of that name.
    void setParam(const QString &name, const QVariant &value);
    void setParamNull(const QString &name);
    // Back to "never given".
    void clearParam(const QString &name);
    bool paramAssigned(const QString &name) const;
    QVariant param(const QString &name) const;

    // Hooks called by open(): before the statement is prepared, after rows are read.
    std::function<void(Query &)> beforeOpen;
    std::function<void(Query &)> afterOpen;

    void open();
    void close();
    bool isOpen() const;
    // Runs a statement that returns no rows (or ignores them); returns the
    // number of changed rows.
    int execSql();

    // Navigation over the materialised rows.
    void first();
    void next();
    void prior();
    void last();
    bool eof() const;
    bool bof() const;
    int recordCount() const;
    int recNo() const;          // 0-based current row, -1 when empty
    void setRecNo(int row);

    // Fields of the current row; names are matched case-insensitively.
    int fieldCount() const;
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const;   // -1 when absent
    bool hasField(const QString &name) const;
    QVariant value(const QString &name) const;   // raw value; throws for an unknown field
    QVariant value(int index) const;
    bool isNull(const QString &name) const;
    QString asString(const QString &name) const;       // NULL -> ""; numbers in plain form
    double asFloat(const QString &name) const;         // NULL -> 0
    qint64 asInteger(const QString &name) const;       // NULL -> 0
    QDateTime asDateTime(const QString &name) const;   // day count -> date-time; NULL -> invalid
    QByteArray asBytes(const QString &name) const;

    // Whole rows, for callers that walk them themselves (report pipelines).
    const QList<QVariantList> &rows() const;

private:
    friend class Database;
    void runStatements(bool keepRows, int *changes);
    void forgetDatabase();
    struct Private;
    Private *d;
};
