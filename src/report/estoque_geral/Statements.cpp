/*
 * Reads the embedded .sql resources into memory on the first lookup and answers later calls from
 * that copy. names(), contains() and text() go through the single Store, and lines() splits what
 * text() returns. blockNames() does not touch the Store: it scans whatever SQL text it is given.
 */
#include "report/estoque_geral/Statements.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

// Stands outside the namespaces because Q_INIT_RESOURCE cannot be used inside one.
static void initStatementResources()
{
    // The resources live in a static library: make sure the linker keeps them.
    Q_INIT_RESOURCE(statements);
}

namespace
{
const QString kPrefix = QStringLiteral(":/estoque_geral/sql/");

struct Store
{
    QStringList names;
    QHash<QString, QString> texts;

    Store()
    {
        initStatementResources();
        const QDir dir(kPrefix);
        const QStringList files = dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        for (const QString &file : files) {
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error(("cannot read statement resource " + file).toStdString());
            QString text = QString::fromUtf8(f.readAll());
            text.remove(QLatin1Char('\r'));
            while (text.endsWith(QLatin1Char('\n')))
                text.chop(1);
            // Drops the four characters of ".sql": "Q_Linha.sql" is stored as "Q_Linha".
            const QString name = file.chopped(4);
            names.append(name);
            texts.insert(name, text);
        }
    }
};

const Store &store()
{
    // Built on the first call. If the constructor throws, the next call tries again.
    static const Store s;
    return s;
}
}

QStringList Statements::names()
{
    return store().names;
}

bool Statements::contains(const QString &name)
{
    return store().texts.contains(name);
}

QString Statements::text(const QString &name)
{
    const auto &texts = store().texts;
    const auto it = texts.constFind(name);
    if (it == texts.constEnd())
        throw std::invalid_argument(("unknown statement: " + name).toStdString());
    return it.value();
}

QStringList Statements::lines(const QString &name)
{
    return text(name).split(QLatin1Char('\n'));
}

QStringList Statements::blockNames(const QString &sqlText)
{
    static const QRegularExpression start(QStringLiteral(R"(/\*([A-Z0-9_]+)\((?:I\)\*/|R\)))"));
    QStringList result;
    auto it = start.globalMatch(sqlText);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        if (!result.contains(name))
            result.append(name);
    }
    return result;
}
